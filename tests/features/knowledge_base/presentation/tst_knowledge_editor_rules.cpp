#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/presentation/editor_rows.h"
#include "features/knowledge_base/presentation/editor_view_rules.h"
#include "features/knowledge_base/presentation/slash_commands.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

QStringList labels(const QList<SlashCommand>& commands) {
  QStringList out;
  for (const SlashCommand& c : commands) {
    out.append(c.label);
  }
  return out;
}

BlockPtr paragraph(const QString& id, const QString& text = {}) {
  return std::make_shared<const TextBlock>(text, TextBlockType::paragraph, false, TextMarks{}, id);
}

// Replays the steps on the keys of `before`, the way a list view would see them.
QString replay(const QList<EditorRow>& before, const QList<EditorRow>& after) {
  QStringList keys;
  for (const EditorRow& row : before) {
    keys.append(row.key);
  }
  for (const EditorRowStep& step : diffEditorRows(before, after)) {
    switch (step.op) {
      case EditorRowStep::Op::remove:
        keys.removeAt(step.from);
        break;
      case EditorRowStep::Op::move:
        keys.move(step.from, step.to);
        break;
      case EditorRowStep::Op::insert:
        keys.insert(step.to, after[step.to].key);
        break;
      case EditorRowStep::Op::change:
        if (keys.value(step.to) != after[step.to].key) {
          return u"changed a wrong row"_s;
        }
        break;
    }
  }
  return keys.join(u' ');
}

}  // namespace

class KnowledgeEditorRulesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void slashQueries_data() {
    QTest::addColumn<bool>("russian");
    QTest::addColumn<bool>("showPageTitle");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");  // empty: every command
    QTest::addColumn<int>("count");
    const QStringList all;
    QTest::newRow("empty") << false << false << u""_s << all << 23;
    QTest::newRow("blank with title") << false << true << u"   "_s << all << 24;
    QTest::newRow("H1 padded") << false << false << u"  H1 "_s << QStringList{u"Heading 1"_s} << 1;
    QTest::newRow("list en") << false << false << u"list"_s
                             << QStringList{u"Bullet list"_s, u"Numbered list"_s, u"Toggle list"_s} << 3;
    QTest::newRow("list ru") << true << false << u"list"_s
                             << QStringList{u"Маркированный список"_s, u"Список с номерами"_s} << 2;
    QTest::newRow("Таблица en") << false << false << u"ТАБЛИЦА"_s << QStringList{u"Table"_s, u"Table view"_s}
                                << 2;
    QTest::newRow("Таблица ru") << true << false << u"таблица"_s << QStringList{u"Таблица"_s, u"Таблица"_s}
                                << 2;
    QTest::newRow("db") << false << false << u"db"_s << QStringList{u"Database"_s} << 1;
    QTest::newRow("grid") << false << false << u"grid"_s
                          << QStringList{u"Database"_s, u"Table view"_s, u"Gallery"_s} << 3;
    QTest::newRow("база") << false << false << u"база"_s << QStringList{u"Database"_s, u"Board"_s} << 2;
    QTest::newRow("data") << false << false << u"data"_s << QStringList{u"Database"_s, u"Board"_s} << 2;
    QTest::newRow("page with title") << false << true << u"page"_s
                                     << QStringList{u"Page title"_s, u"Sub-page"_s} << 2;
    QTest::newRow("заголовок") << false << true << u"заголовок"_s
                               << QStringList{u"Page title"_s, u"Heading 1"_s, u"Heading 2"_s, u"Heading 3"_s}
                               << 4;
    QTest::newRow("h") << false << false << u"h"_s
                       << QStringList{u"Plain paragraph"_s, u"Heading 1"_s, u"Heading 2"_s, u"Heading 3"_s,
                                      u"Checkbox"_s,        u"Timeline"_s,  u"Image"_s}
                       << 7;
    QTest::newRow("nothing") << false << false << u"zzz"_s << QStringList{} << 0;
  }
  void slashQueries() {
    QFETCH(bool, russian);
    QFETCH(bool, showPageTitle);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QFETCH(int, count);
    const QList<SlashCommand> all = buildSlashCommands(russian, showPageTitle);
    const QList<SlashCommand> found = filterSlashCommands(all, query);
    QCOMPARE(found.size(), count);
    if (!expected.isEmpty() || count == 0) {
      QCOMPARE(labels(found), expected);
    } else {
      QCOMPARE(found, all);
    }
  }

  void slashTableHasOneEffectPerCommand() {
    const QList<SlashCommand> all = buildSlashCommands(true, true);
    QVERIFY(all.first().isPageTitle);
    QCOMPARE(all[1].label, u"Обычный параграф"_s);
    QCOMPARE(all[20].label, u"Callout: Информация"_s);
    for (const SlashCommand& c : all) {
      const int effects =
          int(c.isPageTitle) + int(c.textBlockType.has_value()) + int(c.insertBlockType.has_value());
      QCOMPARE(effects, 1);
    }
    QCOMPARE(slashCategoryTitle(SlashCategory::media, false), u"Media & data"_s);
  }

  // Open on "/", the same query never reopens, Escape keeps the text and the next change reopens,
  // arrows wrap, Enter and Tab run, and with nothing found every key but Escape goes to the field.
  void slashMenuStates() {
    SlashMenuState s;
    QCOMPARE(slashTextChanged(s, u"hello"_s), SlashTextChange::none);
    QCOMPARE(slashTextChanged(s, u"/"_s), SlashTextChange::shown);
    QCOMPARE(s, (SlashMenuState{true, u""_s, 0}));
    QCOMPARE(slashMenuKey(s, Qt::Key_Up, 23), SlashKey::handled);
    QCOMPARE(s.highlighted, 22);
    QCOMPARE(slashMenuKey(s, Qt::Key_Down, 23), SlashKey::handled);
    QCOMPARE(s.highlighted, 0);
    QCOMPARE(slashTextChanged(s, u"/"_s), SlashTextChange::none);  // a caret move
    QCOMPARE(slashTextChanged(s, u"/he"_s), SlashTextChange::shown);
    QCOMPARE(s.query, u"he"_s);
    QCOMPARE(slashMenuKey(s, Qt::Key_Escape, 3), SlashKey::handled);
    QVERIFY(!s.visible);
    QCOMPARE(s.query, u"he"_s);
    QCOMPARE(slashTextChanged(s, u"/he"_s), SlashTextChange::shown);  // the next change reopens
    QCOMPARE(slashMenuKey(s, Qt::Key_Tab, 3), SlashKey::activate);
    QCOMPARE(slashMenuKey(s, Qt::Key_Return, 0), SlashKey::notHandled);
    QCOMPARE(slashMenuKey(s, Qt::Key_Down, 0), SlashKey::notHandled);
    QCOMPARE(slashMenuKey(s, Qt::Key_A, 3), SlashKey::notHandled);
    QCOMPARE(slashTextChanged(s, u"/a\nb"_s), SlashTextChange::hidden);
    QCOMPARE(slashTextChanged(s, u"x/"_s), SlashTextChange::none);
  }

  void formattingAndLinks() {
    // "hello world": "hel" bold.
    const TextMarks marks{{0, 3, TextMarkType::bold, std::nullopt}};
    QCOMPARE(formattingState(marks, 0, 5).bold, false);  // half bold
    QCOMPARE(formattingState(marks, 0, 3).bold, true);
    QCOMPARE(logicalSelection({u"\u200Bhello"_s, 1, 1, -1, -1}, 5), std::nullopt);
    QCOMPARE(logicalSelection({u"\u200Bhello"_s, 6, 0, -1, -1}, 5), (std::pair{0, 5}));

    QCOMPARE(normalizeUrl(u"  example.com "_s), u"https://example.com"_s);
    QCOMPARE(normalizeUrl(u"http://x.org"_s), u"http://x.org"_s);
    const TextMarks linked = applyLinkAnswer({}, 0, 5, u"x.org"_s);
    QCOMPARE(linked, (TextMarks{{0, 5, TextMarkType::link, u"https://x.org"_s}}));
    QCOMPARE(currentLinkTarget(linked, 1, 3), u"https://x.org"_s);
    QCOMPARE(applyLinkAnswer(linked, 0, 5, std::nullopt), linked);  // cancelled
    QCOMPARE(applyLinkAnswer(linked, 0, 5, u""_s), TextMarks{});    // emptied: removed
    QCOMPARE(applyLinkAnswer(marks, 0, 5, u""_s), marks);           // never a link without target
    QCOMPARE(applyLinkAnswer(linked, 0, 2, u"y.org"_s).size(), 2);  // only the selection changes
  }

  void titlesLooksAndScope() {
    QCOMPARE(editorHeaderTitle(u""_s, false), u"New entry"_s);
    QCOMPARE(editorHeaderTitle(u" "_s, true), u" "_s);
    QCOMPARE(editorTabTitle(u"   "_s, false), u"Untitled"_s);
    QCOMPARE(editorTabTitle(u""_s, true), u"Без названия"_s);
    QCOMPARE(editorTabTitle(u" Plan "_s, false), u"Plan"_s);
    QVERIFY(editorUsesGrayDark(true, true, true));
    QVERIFY(!editorUsesGrayDark(true, false, true));
    QVERIFY(!editorUsesGrayDark(true, true, false));
    QVERIFY(!editorUsesGrayDark(false, true, true));
    QCOMPARE(textBlockLook(TextBlockType::heading1, false, true).fontSize, 27.0);
    QCOMPARE(textBlockLook(TextBlockType::heading3, false, false).weight, 500);
    QVERIFY(textBlockLook(TextBlockType::checkbox, true, false).struckThrough);
    QVERIFY(!textBlockLook(TextBlockType::paragraph, true, false).struckThrough);
    QCOMPARE(dividerBoxHeight(false), 10.5);
    QCOMPARE(dividerBoxHeight(true), 12.75);
    QCOMPARE(textBlockHint(TextBlockType::heading2, true), u"Заголовок 2"_s);
    QCOMPARE(calloutLook(CalloutVariant::warning, false).emoji, u"\u26A0\uFE0F"_s);
  }

  // Top-level blocks, an open toggle's children (or its empty line), columns stacked, the live row.
  void rowsOfADocument() {
    auto toggle = std::make_shared<const ToggleBlock>(
        BlockList{paragraph(u"c1"_s), std::make_shared<const ToggleBlock>(BlockList{}, true, u"inner"_s)},
        true, u"T"_s, u"t"_s);
    auto closed =
        std::make_shared<const ToggleBlock>(BlockList{paragraph(u"hidden"_s)}, false, u"closed"_s, u"u"_s);
    auto empty = std::make_shared<const ToggleBlock>(BlockList{}, true, u"E"_s, u"e"_s);
    auto columns = std::make_shared<const ColumnContainerBlock>(
        ColumnList{std::make_shared<const LayoutColumn>(BlockList{paragraph(u"a"_s)}),
                   std::make_shared<const LayoutColumn>(BlockList{paragraph(u"b"_s)})},
        u"cols"_s);
    const EditorDocument doc({paragraph(u"p"_s), toggle, closed, empty, columns, paragraph(u"z"_s)}, 1,
                             EditorMode::document, std::nullopt, true);
    const QList<EditorRow> rows = buildEditorRows(doc, u"c1"_s, {0});
    QStringList keys;
    for (const EditorRow& r : rows) {
      keys.append(r.key);
    }
    QCOMPARE(keys.size(), 10);
    QCOMPARE(keys[9], u"z"_s);
    QCOMPARE(keys[0], u"p"_s);
    QCOMPARE(keys[1], u"t"_s);
    QCOMPARE(keys[2], u"c1"_s);
    QCOMPARE(keys[4], u"u"_s);
    QCOMPARE(keys[5], u"e"_s);
    QCOMPARE(keys[6], u"e#empty"_s);
    QCOMPARE(keys[7], u"a"_s);
    QVERIFY(rows[0].selected);
    QVERIFY(rows[2].live && rows[2].toggleChild && rows[2].nested);
    QCOMPARE(rows[3].kind, EditorRowKind::placeholder);  // a toggle inside a toggle
    QCOMPARE(rows[6].kind, EditorRowKind::toggleEmpty);
    QCOMPARE(rows[8].rootIndex, 4);
    QVERIFY(rows[8].nested && !rows[8].toggleChild);
  }

  // An edit inside one top-level block redraws that block's rows alone: the rows then equal a full
  // build, and the rows changed in place are those the full comparison changes. An edit that makes rows
  // come or go is refused and leaves the rows as they were.
  void editInsideOneBlock_data() {
    QTest::addColumn<int>("root");
    QTest::addColumn<QList<int>>("descent");  // child list and index, pairs
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("paragraph") << 0 << QList<int>{} << u"text"_s << true;
    QTest::newRow("selected paragraph type") << 0 << QList<int>{} << u"type"_s << true;
    QTest::newRow("toggle child") << 1 << QList<int>{0, 0} << u"text"_s << true;
    QTest::newRow("live toggle child checked") << 1 << QList<int>{0, 0} << u"check"_s << true;
    QTest::newRow("toggle title") << 1 << QList<int>{} << u"title"_s << true;
    QTest::newRow("empty toggle title") << 3 << QList<int>{} << u"title"_s << true;
    QTest::newRow("closed toggle title") << 2 << QList<int>{} << u"title"_s << true;
    QTest::newRow("column block") << 4 << QList<int>{1, 0} << u"text"_s << true;
    QTest::newRow("last paragraph") << 5 << QList<int>{} << u"text"_s << true;
    QTest::newRow("toggle emptied") << 1 << QList<int>{} << u"empty"_s << false;
    QTest::newRow("toggle closed") << 1 << QList<int>{} << u"close"_s << false;
    QTest::newRow("closed toggle opened") << 2 << QList<int>{} << u"open"_s << false;
  }
  void editInsideOneBlock() {
    QFETCH(int, root);
    QFETCH(QList<int>, descent);
    QFETCH(QString, change);
    QFETCH(bool, inPlace);
    auto toggle = std::make_shared<const ToggleBlock>(
        BlockList{paragraph(u"c1"_s, u"child"_s),
                  std::make_shared<const ToggleBlock>(BlockList{}, true, u"in"_s)},
        true, u"T"_s, u"t"_s);
    auto closed =
        std::make_shared<const ToggleBlock>(BlockList{paragraph(u"hidden"_s)}, false, u"closed"_s, u"u"_s);
    auto empty = std::make_shared<const ToggleBlock>(BlockList{}, true, u"E"_s, u"e"_s);
    auto columns = std::make_shared<const ColumnContainerBlock>(
        ColumnList{std::make_shared<const LayoutColumn>(BlockList{paragraph(u"a"_s)}),
                   std::make_shared<const LayoutColumn>(BlockList{paragraph(u"b"_s)})},
        u"cols"_s);
    const EditorDocument before(
        {paragraph(u"p"_s, u"one"_s), toggle, closed, empty, columns, paragraph(u"z"_s)}, 1,
        EditorMode::document, std::nullopt, true);
    QList<BlockStep> steps;
    for (qsizetype i = 0; i + 1 < descent.size(); i += 2) {
      steps.append({descent[i], descent[i + 1]});
    }
    const BlockPath path(root, steps);
    const BlockPtr old = BlockTree::blockAt(before, path);
    BlockPtr now;
    if (const auto* text = blockAs<TextBlock>(old)) {
      now = edited(*text, [&](TextBlock& b) {
        b.text += u'x';
        b.type = change == u"type"_s ? TextBlockType::heading1 : b.type;
        b.checked = change == u"check"_s;
      });
    } else {
      now = edited(*blockAs<ToggleBlock>(old), [&](ToggleBlock& t) {
        t.title += u'x';
        if (change == u"empty"_s) {
          t.children.clear();
        }
        t.expanded = change == u"close"_s ? false : change == u"open"_s ? true : t.expanded;
      });
    }
    const EditorDocument after = BlockTree::replaceAt(before, path, now);
    const std::optional<QString> live = u"c1"_s;
    const QSet<int> selected{0};
    const QList<EditorRow> full = buildEditorRows(after, live, selected);
    QList<EditorRow> rows = buildEditorRows(before, live, selected);
    const QList<EditorRow> opened = rows;
    const std::optional<QList<int>> changed =
        replaceRootRows(rows, root, buildRootRows(after, root, live, selected));
    QCOMPARE(changed.has_value(), inPlace);
    if (!inPlace) {
      QVERIFY(rows == opened);
      return;
    }
    QVERIFY(rows == full);
    QList<int> expected;
    for (const EditorRowStep& step : diffEditorRows(opened, full)) {
      QCOMPARE(step.op, EditorRowStep::Op::change);
      expected.append(step.to);
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(*changed, expected);
  }

  // Typing changes one row; inserting, removing and moving keep every other row as it is.
  void rowSteps_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("structural");
    QTest::newRow("same") << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s} << 0 << 0;
    QTest::newRow("insert") << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"n"_s, u"b"_s} << 0 << 1;
    QTest::newRow("remove") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s} << 0 << 1;
    QTest::newRow("move down") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"b"_s, u"c"_s, u"a"_s}
                               << 0 << 2;
    QTest::newRow("mixed") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                           << QStringList{u"d"_s, u"x"_s, u"b"_s, u"y"_s} << 0 << 5;
  }
  void rowSteps() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, changes);
    QFETCH(int, structural);
    QHash<QString, BlockPtr> blocks;
    const auto rowsOf = [&](const QStringList& keys) {
      QList<EditorRow> rows;
      for (const QString& key : keys) {
        if (!blocks.contains(key)) {
          blocks.insert(key, paragraph(key));
        }
        EditorRow row;
        row.key = key;
        row.block = blocks.value(key);
        rows.append(row);
      }
      return rows;
    };
    const QList<EditorRow> from = rowsOf(before);
    const QList<EditorRow> to = rowsOf(after);
    QCOMPARE(replay(from, to), after.join(u' '));
    const QList<EditorRowStep> steps = diffEditorRows(from, to);
    QCOMPARE(int(std::count_if(steps.begin(), steps.end(),
                               [](const auto& s) { return s.op == EditorRowStep::Op::change; })),
             changes);
    QCOMPARE(int(steps.size()) - changes, structural);
  }

  void typingChangesOneRow() {
    const BlockPtr a = paragraph(u"a"_s, u"one"_s);
    const BlockPtr b = paragraph(u"b"_s, u"two"_s);
    const EditorDocument before({a, b}, 1, EditorMode::document, std::nullopt, true);
    const EditorDocument after({a, paragraph(u"b"_s, u"two!"_s)}, 1, EditorMode::document, std::nullopt,
                               true);
    const QList<EditorRowStep> steps =
        diffEditorRows(buildEditorRows(before, u"b"_s, {}), buildEditorRows(after, u"b"_s, {}));
    QCOMPARE(steps, (QList<EditorRowStep>{{EditorRowStep::Op::change, 1, 1}}));
  }
};

QTEST_GUILESS_MAIN(KnowledgeEditorRulesTest)

#include "tst_knowledge_editor_rules.moc"
