/*
 * Tests the rules behind the knowledge editor without any QML: the slash menu, marks and links,
 * titles, the flat row list, table editing, column widths and image handling. Most tests call a
 * plain function or a small state object with fixed numbers. Where a change must also reach the
 * page and be undone, an EditorRig supplies a real editor session, and the result is checked
 * against the session's document and its list of invariant faults. Table tests go in a circle: the
 * model emits a block, the session stores it, and echo() hands it back to the model.
 */
#include "features/knowledge_base/editor/editor_session_harness.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/presentation/column_layout.h"
#include "features/knowledge_base/presentation/editor_rows.h"
#include "features/knowledge_base/presentation/editor_view_rules.h"
#include "features/knowledge_base/presentation/image_block_rules.h"
#include "features/knowledge_base/presentation/slash_commands.h"
#include "features/knowledge_base/presentation/table_edit_model.h"
#include "shared/theme/icon_catalogue.h"
#include "support/wait.h"

#include <qcorotimer.h>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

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

// A command's effect as "page title", "kind heading1" or "insert databaseBoard".
QString effectOf(const SlashCommand& command) {
  // The list is indexed by the numeric value of insertBlockType, so its order has to follow that
  // enum. A value past the end gives "insert " with nothing behind it, which fails the comparison
  // in slashTable.
  static const QStringList insertNames{
      u"table"_s,    u"calloutInfo"_s,      u"calloutWarning"_s,  u"calloutSuccess"_s, u"calloutError"_s,
      u"code"_s,     u"divider"_s,          u"image"_s,           u"subPage"_s,        u"toggle"_s,
      u"database"_s, u"databaseTimeline"_s, u"databaseGallery"_s, u"databaseBoard"_s};
  // Checked in this order, a command with two effects would show just the first;
  // slashTableHasOneEffectPerCommand rules such commands out. A command with none gives an empty
  // string.
  if (command.isPageTitle) {
    return u"page title"_s;
  }
  if (command.textBlockType) {
    return u"kind "_s + textBlockTypeName(*command.textBlockType);
  }
  return command.insertBlockType ? u"insert "_s + insertNames.value(int(*command.insertBlockType))
                                 : QString();
}

// The caller chooses the id, because the tests find blocks and rows again by it and a generated
// one would differ on each run.
BlockPtr paragraph(const QString& id, const QString& text = {}) {
  return std::make_shared<const TextBlock>(text, TextBlockType::paragraph, false, TextMarks{}, id);
}

// Rows are joined by a slash and cells by a bar, so empty cells remain visible: the rows (a, b)
// and (c, empty) read "a|b/c|".
QString tableText(const TableBlock& t) {
  QStringList rows;
  for (const QStringList& row : t.cells)
    rows.append(row.join(u'|'));
  return rows.join(u'/');
}

QString modelText(const TableEditModel& m) {
  return tableText(*m.snapshot());
}

// The widths follow the first row alone, 160 for each of its cells; an empty table gets none. Rows
// of other lengths are passed on as they are.
std::shared_ptr<const TableBlock> grid(const QList<QStringList>& cells, QString id = u"T"_s) {
  QList<double> widths;
  for (qsizetype c = 0; c < (cells.isEmpty() ? 0 : cells.first().size()); ++c)
    widths.append(160);
  return std::make_shared<const TableBlock>(cells, widths, false, false, id);
}

// A table on a real editor page: every change the model emits goes through the session, and the block
// comes back to the model as the view would receive it.
struct TableRig {
  test::EditorRig rig;
  TableEditModel model;
  QList<bool> emits;  // isStructural per emit

  // Order of the members counts: the callback reaches into rig and emits. The model must not emit
  // while it is being constructed, because emits is declared after it and doesn't exist yet. The
  // closing paragraph gives the page a block besides the table, and the table stays the first
  // block, which stored() relies on.
  explicit TableRig(const std::shared_ptr<const TableBlock>& table)
      : rig(EditorDocument(BlockList{table, paragraph(u"end"_s)})),
        model(*table, [this](const std::shared_ptr<const TableBlock>& block, bool isStructural) {
          emits.append(isStructural);
          // The third argument is the opposite of isStructural, so the session learns whether this
          // is typing in a cell or a change of the table's lines and widths.
          rig.s().replaceBlock(block->id, block, !isStructural);
        }) {}
  // Looks the table up afresh on each call, since an edit replaces the block in the document and
  // does not alter the old one.
  const TableBlock& stored() { return *blockAs<TableBlock>(rig.s().document().blocks().first()); }
  // Until this is called the model knows just its own working copy. Calling it after an edit plays
  // the part of the view passing the stored block back.
  void echo() { model.setBlock(stored()); }
};

// Bytes of a small PNG.
QByteArray pngBytes(int size = 4) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A store that refuses what is not a PNG, and answers on the next turn of the event loop.
class CheckingStore final : public AttachmentWriter {
 public:
  QCoro::Task<QString> put(QByteArray bytes) override {
    // Noted before the wait and the check, so refused files count as well. That is how
    // droppedFiles tells a file that was read and refused from one that was never read.
    received.append(bytes.size());
    // Gives up control once even though the delay is zero. Without this pause a drop would finish
    // in one go and the test with the vanished owner could not step in between two files.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Looks at the first four bytes and nothing else; neither the file name nor the rest of the
    // image matters to this store.
    if (!bytes.startsWith("\x89PNG"))
      throw ImageIngestException::of(ImageIngestFailure::unsupportedFormat);
    // The number is the count of files received so far, refused ones included: after one broken
    // file, the first good one becomes hash-2.
    co_return u"hash-"_s + QString::number(received.size());
  }
  QList<qsizetype> received;
};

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
    // An empty expected list means "every command" as long as the count isn't zero; slashQueries
    // tells the two cases apart.
    const QStringList all;
    QTest::newRow("empty") << false << false << u""_s << all << 23;
    // A query of blanks alone counts as no query. The page title row adds one to the 23 commands.
    QTest::newRow("blank with title") << false << true << u"   "_s << all << 24;
    QTest::newRow("H1 padded") << false << false << u"  H1 "_s << QStringList{u"Heading 1"_s} << 1;
    // "Toggle list" is found by its label, since its keywords don't contain "list". Checkbox has
    // "Task list" as its description and is not expected, so descriptions are not searched.
    QTest::newRow("list en") << false << false << u"list"_s
                             << QStringList{u"Bullet list"_s, u"Numbered list"_s, u"Toggle list"_s} << 3;
    // With Russian labels the toggle drops out, because neither its label nor its keywords hold
    // the English word. The two other lists still match by keyword.
    QTest::newRow("list ru") << true << false << u"list"_s
                             << QStringList{u"Маркированный список"_s, u"Список с номерами"_s} << 2;
    QTest::newRow("Таблица en") << false << false << u"ТАБЛИЦА"_s << QStringList{u"Table"_s, u"Table view"_s}
                                << 2;
    // Two commands share this Russian label, the plain table and the database's table view, so the
    // same text is expected twice.
    QTest::newRow("Таблица ru") << true << false << u"таблица"_s << QStringList{u"Таблица"_s, u"Таблица"_s}
                                << 2;
    QTest::newRow("db") << false << false << u"db"_s << QStringList{u"Database"_s} << 1;
    QTest::newRow("grid") << false << false << u"grid"_s
                          << QStringList{u"Database"_s, u"Table view"_s, u"Gallery"_s} << 3;
    QTest::newRow("база") << false << false << u"база"_s << QStringList{u"Database"_s, u"Board"_s} << 2;
    QTest::newRow("data") << false << false << u"data"_s << QStringList{u"Database"_s, u"Board"_s} << 2;
    // The command labelled "Page title" comes first because menu order is kept; results are not
    // sorted by how well they match.
    QTest::newRow("page with title") << false << true << u"page"_s
                                     << QStringList{u"Page title"_s, u"Sub-page"_s} << 2;
    QTest::newRow("заголовок") << false << true << u"заголовок"_s
                               << QStringList{u"Page title"_s, u"Heading 1"_s, u"Heading 2"_s, u"Heading 3"_s}
                               << 4;
    // Matches may lie anywhere in a word: "paragraph" and "checkbox" contain the letter, Timeline
    // is found through its keyword "schedule" and Image through "photo".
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
    // With a zero count the empty list is meant literally and is compared as such. Otherwise an
    // empty list stands for no filtering, and the whole command list must come back in its order.
    if (!expected.isEmpty() || count == 0) {
      QCOMPARE(labels(found), expected);
    } else {
      QCOMPARE(found, all);
    }
  }

  // The whole command table, row by row, in menu order with the "Page title" row first.
  void slashTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<SlashCategory>("category");
    QTest::addColumn<QString>("labelEn");
    QTest::addColumn<QString>("labelRu");
    QTest::addColumn<QString>("descriptionEn");
    QTest::addColumn<QString>("descriptionRu");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("icon");
    using C = SlashCategory;
    int index = 0;
    // Numbers the rows as they are added, so the order of the calls below is itself the expected
    // menu order. A new command has to go in at its place in the menu, which shifts the rows
    // behind it.
    const auto row = [&](C category, const QString& labelEn, const QString& labelRu,
                         const QString& descriptionEn, const QString& descriptionRu,
                         const QStringList& keywords, const QString& effect, const QString& icon) {
      QTest::newRow(qPrintable(labelEn)) << index++ << category << labelEn << labelRu << descriptionEn
                                         << descriptionRu << keywords << effect << icon;
    };
    // Takes index 0, which holds only when the list is built with showPageTitle set, as slashTable
    // does.
    row(C::basic, u"Page title"_s, u"Название страницы"_s, u"Large title pinned to the top of the page"_s,
        u"Крупный заголовок, закреплённый вверху страницы"_s,
        {u"page title"_s, u"title"_s, u"name"_s, u"название"_s, u"заголовок страницы"_s, u"имя"_s},
        u"page title"_s, u"title"_s);
    row(C::basic, u"Plain paragraph"_s, u"Обычный параграф"_s, u"Plain paragraph"_s, u"Обычный параграф"_s,
        {u"text"_s, u"paragraph"_s, u"p"_s, u"текст"_s}, u"kind paragraph"_s, u"text_fields"_s);
    row(C::basic, u"Heading 1"_s, u"Заголовок 1"_s, u"Large heading"_s, u"Большой заголовок"_s,
        {u"h1"_s, u"heading1"_s, u"заголовок"_s}, u"kind heading1"_s, u"title"_s);
    row(C::basic, u"Heading 2"_s, u"Заголовок 2"_s, u"Medium heading"_s, u"Средний заголовок"_s,
        {u"h2"_s, u"heading2"_s, u"заголовок"_s}, u"kind heading2"_s, u"title"_s);
    row(C::basic, u"Heading 3"_s, u"Заголовок 3"_s, u"Small heading"_s, u"Маленький заголовок"_s,
        {u"h3"_s, u"heading3"_s, u"заголовок"_s}, u"kind heading3"_s, u"title"_s);
    row(C::basic, u"Checkbox"_s, u"Чекбокс"_s, u"Task list"_s, u"Список задач"_s,
        {u"checkbox"_s, u"todo"_s, u"task"_s, u"чекбокс"_s, u"задача"_s}, u"kind checkbox"_s,
        u"check_box_outlined"_s);
    row(C::basic, u"Bullet list"_s, u"Маркированный список"_s, u"Bullet list"_s, u"Маркированный список"_s,
        {u"bullet"_s, u"ul"_s, u"list"_s, u"список"_s}, u"kind bulletList"_s, u"circle"_s);
    row(C::basic, u"Numbered list"_s, u"Список с номерами"_s, u"Numbered list"_s, u"Список с номерами"_s,
        {u"numbered"_s, u"ol"_s, u"list"_s, u"список"_s}, u"kind numberedList"_s, u"format_list_numbered"_s);
    row(C::basic, u"Quote"_s, u"Цитата"_s, u"Quote block"_s, u"Блок цитаты"_s, {u"quote"_s, u"цитата"_s},
        u"kind quote"_s, u"format_quote"_s);
    // A toggle is a block type of its own and not a kind of text block, hence "insert" where its
    // neighbours in this category have "kind".
    row(C::basic, u"Toggle list"_s, u"Список-переключатель"_s, u"Collapsible content"_s,
        u"Сворачиваемое содержимое"_s,
        {u"toggle"_s, u"collapse"_s, u"collapsible"_s, u"dropdown"_s, u"accordion"_s, u"переключатель"_s,
         u"свернуть"_s, u"список"_s},
        u"insert toggle"_s, u"arrow_right"_s);
    row(C::media, u"Table"_s, u"Таблица"_s, u"Insert table"_s, u"Вставить таблицу"_s,
        {u"table"_s, u"таблица"_s}, u"insert table"_s, u"table_chart_outlined"_s);
    row(C::media, u"Database"_s, u"База данных"_s, u"Table of pages with typed properties"_s,
        u"Таблица страниц с типизированными свойствами"_s,
        {u"database"_s, u"db"_s, u"grid"_s, u"properties"_s, u"база данных"_s, u"бд"_s, u"база"_s},
        u"insert database"_s, u"grid_on"_s);
    // Has the same effect as the Database row above. The two differ in label, description,
    // keywords and icon alone.
    row(C::media, u"Table view"_s, u"Таблица"_s, u"Database shown as a table"_s,
        u"База данных в виде таблицы"_s, {u"table view"_s, u"grid"_s, u"таблица"_s, u"табличный вид"_s},
        u"insert database"_s, u"table_rows_outlined"_s);
    row(C::media, u"Timeline"_s, u"Таймлайн"_s, u"Database shown on a time axis"_s,
        u"База данных на оси времени"_s,
        {u"timeline"_s, u"time"_s, u"calendar"_s, u"schedule"_s, u"таймлайн"_s, u"время"_s, u"календарь"_s,
         u"расписание"_s},
        u"insert databaseTimeline"_s, u"view_timeline_outlined"_s);
    row(C::media, u"Gallery"_s, u"Галерея"_s, u"Database shown as cards"_s, u"База данных в виде карточек"_s,
        {u"gallery"_s, u"cards"_s, u"grid"_s, u"галерея"_s, u"карточки"_s}, u"insert databaseGallery"_s,
        u"view_carousel_outlined"_s);
    row(C::media, u"Image"_s, u"Изображение"_s, u"Insert photo"_s, u"Вставить фото"_s,
        {u"image"_s, u"photo"_s, u"picture"_s, u"изображение"_s, u"фото"_s, u"картинка"_s}, u"insert image"_s,
        u"image_outlined"_s);
    // The words for "database" among the keywords make the board turn up beside Database in the
    // "data" and "база" queries of slashQueries.
    row(C::media, u"Board"_s, u"Доска"_s, u"Board with columns and cards"_s,
        u"Доска со столбцами и карточками"_s, {u"kanban"_s, u"board"_s, u"доска"_s, u"database"_s, u"база"_s},
        u"insert databaseBoard"_s, u"view_kanban_outlined"_s);
    row(C::media, u"Sub-page"_s, u"Вложенная страница"_s, u"A page inside this page"_s,
        u"Страница внутри этой страницы"_s,
        {u"page"_s, u"subpage"_s, u"sub-page"_s, u"страница"_s, u"вложенная"_s}, u"insert subPage"_s,
        u"description_outlined"_s);
    row(C::media, u"Code"_s, u"Код"_s, u"Code block"_s, u"Блок кода"_s, {u"code"_s, u"код"_s},
        u"insert code"_s, u"code"_s);
    row(C::media, u"Divider"_s, u"Разделитель"_s, u"Horizontal rule"_s, u"Горизонтальная линия"_s,
        {u"divider"_s, u"separator"_s, u"разделитель"_s}, u"insert divider"_s, u"horizontal_rule"_s);
    row(C::callouts, u"Callout: Info"_s, u"Callout: Информация"_s, u"Info block"_s, u"Информационный блок"_s,
        {u"callout"_s, u"info"_s, u"информация"_s}, u"insert calloutInfo"_s, u"info_outline"_s);
    row(C::callouts, u"Callout: Warning"_s, u"Callout: Предупреждение"_s, u"Warning block"_s,
        u"Блок предупреждения"_s, {u"callout"_s, u"warning"_s, u"предупреждение"_s},
        u"insert calloutWarning"_s, u"warning_amber_outlined"_s);
    row(C::callouts, u"Callout: Success"_s, u"Callout: Успех"_s, u"Success block"_s, u"Блок успеха"_s,
        {u"callout"_s, u"success"_s, u"успех"_s}, u"insert calloutSuccess"_s, u"check_circle_outline"_s);
    row(C::callouts, u"Callout: Error"_s, u"Callout: Ошибка"_s, u"Error block"_s, u"Блок ошибки"_s,
        {u"callout"_s, u"error"_s, u"ошибка"_s}, u"insert calloutError"_s, u"error_outline"_s);
  }
  void slashTable() {
    QFETCH(int, index);
    QFETCH(SlashCategory, category);
    QFETCH(QString, labelEn);
    QFETCH(QString, labelRu);
    QFETCH(QString, descriptionEn);
    QFETCH(QString, descriptionRu);
    QFETCH(QStringList, keywords);
    QFETCH(QString, effect);
    QFETCH(QString, icon);
    const QList<SlashCommand> english = buildSlashCommands(false, true);
    const QList<SlashCommand> russian = buildSlashCommands(true, true);
    // The count is checked before the index is used, so a shortened English list fails here and
    // isn't read past its end.
    QCOMPARE(english.size(), 24);
    const SlashCommand& en = english[index];
    const SlashCommand& ru = russian[index];
    QCOMPARE(en.category, category);
    QCOMPARE(en.label, labelEn);
    QCOMPARE(ru.label, labelRu);
    QCOMPARE(en.description, descriptionEn);
    QCOMPARE(ru.description, descriptionRu);
    QCOMPARE(en.keywords, keywords);
    // One keyword list serves both languages. That lets a Russian query work in the English menu
    // and the other way round.
    QCOMPARE(ru.keywords, keywords);
    QCOMPARE(effectOf(en), effect);
    QCOMPARE(effectOf(ru), effect);
    QCOMPARE(en.icon, icon);
    QCOMPARE(ru.icon, icon);
    // The menu and the ribbon draw the name with its style suffix from the bundled fonts.
    const StyledIconName drawn = splitStyledIconName(icon, IconStyle::regular);
    QVERIFY2(glyphCodePoint(drawn.name, drawn.style), qPrintable(icon));
    // Only the ending "_outlined" selects the outlined style. Names such as "info_outline" or
    // "check_circle_outline" lack the final "d", so the whole name is looked up in the regular
    // style.
    QCOMPARE(drawn.style, icon.endsWith(u"_outlined"_s) ? IconStyle::outlined : IconStyle::regular);
  }

  void slashTableHasOneEffectPerCommand() {
    const QList<SlashCommand> all = buildSlashCommands(true, true);
    QVERIFY(all.first().isPageTitle);
    QCOMPARE(all[1].label, u"Обычный параграф"_s);
    // Pins the places of the groups: the title and nine more basic commands take 0 to 9, ten media
    // commands take 10 to 19, and the callouts start at 20.
    QCOMPARE(all[20].label, u"Callout: Информация"_s);
    for (const SlashCommand& c : all) {
      // Each flag counts as 0 or 1. A sum of 0 would be a command that does nothing, and 2 one
      // whose effect depends on which field is looked at first.
      const int effects =
          int(c.isPageTitle) + int(c.textBlockType.has_value()) + int(c.insertBlockType.has_value());
      QCOMPARE(effects, 1);
    }
    QCOMPARE(slashCategoryTitle(SlashCategory::media, false), u"Media & data"_s);
  }

  // Open on "/", the same query never reopens, Escape keeps the text and the next change reopens,
  // arrows wrap, Enter and Tab run, and with nothing found every key but Escape goes to the field.
  void slashMenuStates() {
    // The steps share one state object and build on each other, so their order can't be changed.
    // The last argument of slashMenuKey is the number of commands now shown, which sets where the
    // arrows wrap.
    SlashMenuState s;
    QCOMPARE(slashTextChanged(s, u"hello"_s), SlashTextChange::none);
    QCOMPARE(slashTextChanged(s, u"/"_s), SlashTextChange::shown);
    QCOMPARE(s, (SlashMenuState{true, u""_s, 0}));
    // Up from the first of 23 entries goes to the last, index 22, and Down from there returns to
    // 0.
    QCOMPARE(slashMenuKey(s, Qt::Key_Up, 23), SlashKey::handled);
    QCOMPARE(s.highlighted, 22);
    QCOMPARE(slashMenuKey(s, Qt::Key_Down, 23), SlashKey::handled);
    QCOMPARE(s.highlighted, 0);
    QCOMPARE(slashTextChanged(s, u"/"_s), SlashTextChange::none);  // a caret move
    // A changed query is reported as shown although the menu was open already, so "shown" covers
    // both opening and refreshing.
    QCOMPARE(slashTextChanged(s, u"/he"_s), SlashTextChange::shown);
    QCOMPARE(s.query, u"he"_s);
    QCOMPARE(slashMenuKey(s, Qt::Key_Escape, 3), SlashKey::handled);
    QVERIFY(!s.visible);
    QCOMPARE(s.query, u"he"_s);
    // The text is the same as before Escape, yet it counts this time, because an unchanged query
    // is ignored only while the menu is open.
    QCOMPARE(slashTextChanged(s, u"/he"_s), SlashTextChange::shown);  // the next change reopens
    QCOMPARE(slashMenuKey(s, Qt::Key_Tab, 3), SlashKey::activate);
    QCOMPARE(slashMenuKey(s, Qt::Key_Return, 0), SlashKey::notHandled);
    QCOMPARE(slashMenuKey(s, Qt::Key_Down, 0), SlashKey::notHandled);
    QCOMPARE(slashMenuKey(s, Qt::Key_A, 3), SlashKey::notHandled);
    // A line break ends the command. The menu was open, so the answer is "hidden" and not "none".
    QCOMPARE(slashTextChanged(s, u"/a\nb"_s), SlashTextChange::hidden);
    // The slash has to be the first character. The menu is closed by now, so there is nothing to
    // hide and the answer is "none".
    QCOMPARE(slashTextChanged(s, u"x/"_s), SlashTextChange::none);
  }

  void formattingAndLinks() {
    // "hello world": "hel" bold.
    const TextMarks marks{{0, 3, TextMarkType::bold, std::nullopt}};
    QCOMPARE(formattingState(marks, 0, 5).bold, false);  // half bold
    QCOMPARE(formattingState(marks, 0, 3).bold, true);
    // The field's text begins with a zero-width space, so its positions run one ahead of the
    // block's text. Both ends lie at field position 1, which is an empty selection at logical 0
    // and gives no value.
    QCOMPARE(logicalSelection({u"\u200Bhello"_s, 1, 1, -1, -1}, 5), std::nullopt);
    // The selection was made backwards, from 6 to 0. The ends are put in order and shifted by one,
    // and the position in front of the invisible character is held at 0, which leaves 0 to 5.
    QCOMPARE(logicalSelection({u"\u200Bhello"_s, 6, 0, -1, -1}, 5), (std::pair{0, 5}));

    // Blanks around the address go and a scheme is added where there is none; an address that has
    // one keeps it, even if it is plain http.
    QCOMPARE(normalizeUrl(u"  example.com "_s), u"https://example.com"_s);
    QCOMPARE(normalizeUrl(u"http://x.org"_s), u"http://x.org"_s);
    const TextMarks linked = applyLinkAnswer({}, 0, 5, u"x.org"_s);
    QCOMPARE(linked, (TextMarks{{0, 5, TextMarkType::link, u"https://x.org"_s}}));
    QCOMPARE(currentLinkTarget(linked, 1, 3), u"https://x.org"_s);
    // A missing answer and an empty one mean different things: no value is a cancelled dialog and
    // leaves the marks alone, while an empty string takes the link away.
    QCOMPARE(applyLinkAnswer(linked, 0, 5, std::nullopt), linked);  // cancelled
    QCOMPARE(applyLinkAnswer(linked, 0, 5, u""_s), TextMarks{});    // emptied: removed
    QCOMPARE(applyLinkAnswer(marks, 0, 5, u""_s), marks);           // never a link without target
    // Relinking 0 to 2 of a link over 0 to 5 leaves two marks, the new target on 0 to 2 and the
    // old one on 2 to 5.
    QCOMPARE(applyLinkAnswer(linked, 0, 2, u"y.org"_s).size(), 2);  // only the selection changes
  }

  void titlesLooksAndScope() {
    QCOMPARE(editorHeaderTitle(u""_s, false), u"New entry"_s);
    // The header falls back to its default only for a title that is really empty, so a single
    // blank is kept. The tab title is trimmed first and treats blanks as empty.
    QCOMPARE(editorHeaderTitle(u" "_s, true), u" "_s);
    QCOMPARE(editorTabTitle(u"   "_s, false), u"Untitled"_s);
    QCOMPARE(editorTabTitle(u""_s, true), u"Без названия"_s);
    QCOMPARE(editorTabTitle(u" Plan "_s, false), u"Plan"_s);
    // The gray dark look needs all three conditions; each call below turns one of them off and
    // must get false.
    QVERIFY(editorUsesGrayDark(true, true, true));
    QVERIFY(!editorUsesGrayDark(true, false, true));
    QVERIFY(!editorUsesGrayDark(true, true, false));
    QVERIFY(!editorUsesGrayDark(false, true, true));
    QCOMPARE(textBlockLook(TextBlockType::heading1, false, true).fontSize, 27.0);
    QCOMPARE(textBlockLook(TextBlockType::heading3, false, false).weight, 500);
    QVERIFY(textBlockLook(TextBlockType::checkbox, true, false).struckThrough);
    // The checked flag alone doesn't strike text through; the block also has to be a checkbox.
    QVERIFY(!textBlockLook(TextBlockType::paragraph, true, false).struckThrough);
    QCOMPARE(dividerBoxHeight(false), 10.5);
    QCOMPARE(dividerBoxHeight(true), 12.75);
    QCOMPARE(textBlockHint(TextBlockType::heading2, true), u"Заголовок 2"_s);
    QCOMPARE(calloutLook(CalloutVariant::warning, false).emoji, u"\u26A0\uFE0F"_s);
  }

  // Top-level blocks, an open toggle's children (or its empty line), a column container's row followed
  // by the rows of its columns, the live row.
  void rowsOfADocument() {
    // The inner toggle gets no id, so its key is generated; row 3 is therefore checked by its kind
    // and not by its key.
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
    // Six blocks give eleven rows: p is 0; the open toggle and its two children are 1 to 3; the
    // closed one is 4 and hides its child; the empty open one and its blank line are 5 and 6; the
    // container and its two column blocks are 7 to 9; z is 10.
    const EditorDocument doc({paragraph(u"p"_s), toggle, closed, empty, columns, paragraph(u"z"_s)}, 1,
                             EditorMode::document, std::nullopt, true);
    const QList<EditorRow> rows = buildEditorRows(doc, u"c1"_s, {0});
    QStringList keys;
    for (const EditorRow& r : rows) {
      keys.append(r.key);
    }
    QCOMPARE(keys.size(), 11);
    QCOMPARE(keys[10], u"z"_s);
    QCOMPARE(keys[0], u"p"_s);
    QCOMPARE(keys[1], u"t"_s);
    QCOMPARE(keys[2], u"c1"_s);
    QCOMPARE(keys[4], u"u"_s);
    QCOMPARE(keys[5], u"e"_s);
    // The blank line of an empty toggle has no block behind it, so its key is the toggle's id with
    // a suffix, which keeps keys apart within the list.
    QCOMPARE(keys[6], u"e#empty"_s);
    QCOMPARE(keys[7], u"cols"_s);
    QCOMPARE(keys[8], u"a"_s);
    QVERIFY(rows[0].selected);
    QVERIFY(rows[2].live && rows[2].toggleChild && rows[2].nested);
    QCOMPARE(rows[3].kind, EditorRowKind::placeholder);  // a toggle inside a toggle
    QCOMPARE(rows[6].kind, EditorRowKind::toggleEmpty);
    QCOMPARE(rows[7].kind, EditorRowKind::columns);
    // The container's own row belongs to the top level. Only the rows of the blocks inside its
    // columns carry the container's id.
    QVERIFY(!rows[7].nested && rows[7].container.isEmpty());
    // The root index counts top-level blocks and not rows: this is row 9, but its container is the
    // fifth block, index 4.
    QCOMPARE(rows[9].rootIndex, 4);
    QVERIFY(rows[9].nested && !rows[9].toggleChild);
    QCOMPARE(rows[9].container, u"cols"_s);
    QCOMPARE(rows[9].columnId, blockAs<ColumnContainerBlock>(columns)->columns[1]->id);
  }

  // An edit inside one top-level block redraws that block's rows alone: the rows then equal a full
  // build, and the rows changed in place are those the full comparison changes. An edit that makes rows
  // come or go is refused and leaves the rows as they were.
  void editInsideOneBlock_data() {
    QTest::addColumn<int>("root");
    // An empty list means the top-level block itself. For the toggle, {0, 0} is its first child;
    // for the container, {1, 0} is the first block of the second column.
    QTest::addColumn<QList<int>>("descent");  // child list and index, pairs
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("paragraph") << 0 << QList<int>{} << u"text"_s << true;
    QTest::newRow("selected paragraph type") << 0 << QList<int>{} << u"type"_s << true;
    QTest::newRow("toggle child") << 1 << QList<int>{0, 0} << u"text"_s << true;
    QTest::newRow("live toggle child checked") << 1 << QList<int>{0, 0} << u"check"_s << true;
    QTest::newRow("toggle title") << 1 << QList<int>{} << u"title"_s << true;
    // Both the toggle and its blank line remain, so two rows replace two rows with the same keys
    // and the edit can be done in place.
    QTest::newRow("empty toggle title") << 3 << QList<int>{} << u"title"_s << true;
    QTest::newRow("closed toggle title") << 2 << QList<int>{} << u"title"_s << true;
    QTest::newRow("column block") << 4 << QList<int>{1, 0} << u"text"_s << true;
    QTest::newRow("last paragraph") << 5 << QList<int>{} << u"text"_s << true;
    // Three rows shrink to two, because the children's rows give way to one blank line. The rows
    // behind would have to move, so this can't be done in place.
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
    // Reads the list two at a time. For an empty descent the loop doesn't run, and the path
    // consists of the root index alone.
    for (qsizetype i = 0; i + 1 < descent.size(); i += 2) {
      steps.append({descent[i], descent[i + 1]});
    }
    const BlockPath path(root, steps);
    const BlockPtr old = BlockTree::blockAt(before, path);
    BlockPtr now;
    if (const auto* text = blockAs<TextBlock>(old)) {
      // Blocks in a document are const and shared, so the change is made on a copy, while the
      // document called before keeps the old block for comparison.
      now = edited(*text, [&](TextBlock& b) {
        b.text += u'x';
        b.type = change == u"type"_s ? TextBlockType::heading1 : b.type;
        b.checked = change == u"check"_s;
      });
    } else {
      // The data rows aim at text blocks and toggles only. A row aimed at another kind would
      // dereference a null pointer here.
      now = edited(*blockAs<ToggleBlock>(old), [&](ToggleBlock& t) {
        t.title += u'x';
        if (change == u"empty"_s) {
          t.children.clear();
        }
        t.expanded = change == u"close"_s ? false : change == u"open"_s ? true : t.expanded;
      });
    }
    const EditorDocument after = BlockTree::replaceAt(before, path, now);
    // The live block is fixed to the toggle's child c1 and the selection to block 0 in each data
    // row. The rows carry both states, so an in-place change has to keep them.
    const std::optional<QString> live = u"c1"_s;
    const QSet<int> selected{0};
    const QList<EditorRow> full = buildEditorRows(after, live, selected);
    QList<EditorRow> rows = buildEditorRows(before, live, selected);
    const QList<EditorRow> opened = rows;
    // Builds the rows of one root block and swaps them into the list. The result holds the indices
    // of the rows that changed, or no value when the swap was refused.
    const std::optional<QList<int>> changed =
        replaceRootRows(rows, root, buildRootRows(after, root, live, selected));
    QCOMPARE(changed.has_value(), inPlace);
    if (!inPlace) {
      QVERIFY(rows == opened);
      return;
    }
    QVERIFY(rows == full);
    QList<int> expected;
    QCOMPARE(full.size(), opened.size());
    for (int i = 0; i < full.size(); ++i) {
      QCOMPARE(opened[i].key, full[i].key);
      // The expected indices come from comparing the old and new full lists row by row,
      // independently of replaceRootRows. Keys must agree first, since a changed row has to stay
      // the same list item.
      if (!(opened[i] == full[i])) {
        expected.append(i);
      }
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(*changed, expected);
  }

  void typingChangesOneRow() {
    const BlockPtr a = paragraph(u"a"_s, u"one"_s);
    const BlockPtr b = paragraph(u"b"_s, u"two"_s);
    const EditorDocument before({a, b}, 1, EditorMode::document, std::nullopt, true);
    // The document after the edit shares block a and holds a new block with the old id b. The
    // unchanged id keeps the row's key, so the list can update row 1 and need not replace it.
    const EditorDocument after({a, paragraph(u"b"_s, u"two!"_s)}, 1, EditorMode::document, std::nullopt,
                               true);
    const QList<EditorRow> from = buildEditorRows(before, u"b"_s, {});
    const QList<EditorRow> to = buildEditorRows(after, u"b"_s, {});
    QCOMPARE(to.size(), from.size());
    QList<int> changed;
    for (int i = 0; i < to.size(); ++i) {
      QCOMPARE(to[i].key, from[i].key);
      if (!(to[i] == from[i])) {
        changed.append(i);
      }
    }
    QCOMPARE(changed, QList<int>{1});
  }

  // --- Tables.

  void tableLineOperations_data() {
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("structural");
    // Four rows A..D of one column each unless said otherwise; ops: "row OP i [j]" / "col OP i [j]".
    QTest::newRow("A on C") << u"row move 0 2"_s << u"B/A/C/D"_s << 1;
    QTest::newRow("D on B") << u"row move 3 1"_s << u"A/D/B/C"_s << 1;
    QTest::newRow("last on first") << u"row move 3 0"_s << u"D/A/B/C"_s << 1;
    QTest::newRow("on itself refused") << u"row move 2 2"_s << u"A/B/C/D"_s << 0;
    // In front of C is where B already stands, so nothing changes and nothing is emitted.
    QTest::newRow("onto the next line stays") << u"row move 1 2"_s << u"A/B/C/D"_s << 0;
    QTest::newRow("out of range refused") << u"row move 0 9"_s << u"A/B/C/D"_s << 0;
    // Each step counts lines in the table as the step before left it. After the first insert the
    // lines are A, blank, B, C, D, so "after 3" means after C.
    QTest::newRow("insert above and below") << u"row before 1; row after 3"_s << u"A//B/C//D"_s << 2;
    QTest::newRow("duplicate row") << u"row dup 2"_s << u"A/B/C/C/D"_s << 1;
    QTest::newRow("delete rows down to one, then refused")
        << u"row del 0; row del 0; row del 0; row del 0"_s << u"D"_s << 3;
    // The first step puts a blank column before A and makes A column 1. The second then adds one
    // after it, which gives blank, A, blank.
    QTest::newRow("columns: insert left and right")
        << u"col before 0; col after 1"_s << u"|A|/|B|/|C|/|D|"_s << 2;
    // Duplicating gives A, A, the insert puts a blank in front, and moving column 2 before column
    // 0 ends at A, blank, A.
    QTest::newRow("columns: duplicate and move")
        << u"col dup 0; col before 0; col move 2 0"_s << u"A||A/B||B/C||C/D||D"_s << 3;
    QTest::newRow("the only column is not deleted") << u"col del 0"_s << u"A/B/C/D"_s << 0;
  }
  void tableLineOperations() {
    QFETCH(QString, ops);
    QFETCH(QString, expected);
    QFETCH(int, structural);
    TableRig t(grid({{u"A"_s}, {u"B"_s}, {u"C"_s}, {u"D"_s}}));
    // Keeps the page after each accepted change, beginning with the untouched one, so that the
    // undo loop at the end can walk back through them.
    QList<QString> pages{test::blocksJson(t.rig.s().document())};
    for (const QString& op : ops.split(u"; "_s)) {
      const QStringList w = op.split(u' ');
      const auto axis = w[0] == u"row" ? TableLineAxis::row : TableLineAxis::column;
      const int i = w[2].toInt();
      bool changed = false;
      if (w[1] == u"move")
        changed = axis == TableLineAxis::row ? t.model.reorderRow(i, w[3].toInt())
                                             : t.model.reorderColumn(i, w[3].toInt());
      else if (w[1] == u"before")
        changed = t.model.runMenuAction(axis, i, TableLineAction::insertBefore);
      else if (w[1] == u"after")
        changed = t.model.runMenuAction(axis, i, TableLineAction::insertAfter);
      else if (w[1] == u"dup")
        changed = t.model.runMenuAction(axis, i, TableLineAction::duplicate);
      else if (w[1] == u"del")
        changed = t.model.runMenuAction(axis, i, TableLineAction::remove);
      // A refused operation leaves no page in the list; the count of emits checked below shows
      // that it also sent nothing.
      if (changed) {
        QCOMPARE(test::invariantFaults(t.rig.s()), QStringList());
        pages.append(test::blocksJson(t.rig.s().document()));
        // Compared before the echo, while the two sides are still separate. Afterwards the model
        // would just be repeating what the session holds.
        QCOMPARE(tableText(t.stored()), modelText(t.model));
        t.echo();
      }
    }
    QCOMPARE(modelText(t.model), expected);
    // The parentheses make a list of that many true values; braces would make a two-element list.
    // It says that each accepted operation emitted once and as structural.
    QCOMPARE(t.emits, QList<bool>(structural, true));
    QCOMPARE(t.model.columnWidths().size(), t.model.columnCount());
    // Each change is one undo step.
    for (qsizetype k = pages.size() - 2; k >= 0; --k) {
      t.rig.s().undo();
      QCOMPARE(test::blocksJson(t.rig.s().document()), pages[k]);
      QCOMPARE(test::invariantFaults(t.rig.s()), QStringList());
    }
  }

  void aNewTableAndItsMenus() {
    // Without a callback the model still changes its own copy, which is enough here, since menus
    // and header state are read from the model.
    TableEditModel m(*TableBlock::empty(), {});
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.columnCount(), 2);
    // The two columns of 160 make 320, and the grip adds 18.
    QCOMPARE(m.gridWidth() + TableEditModel::kGripSize, 338.0);
    const auto rowZero = m.menuItems(TableLineAxis::row, 0, false);
    QCOMPARE(rowZero.size(), 5);
    QCOMPARE(rowZero[3].text, u"Make header row"_s);
    QCOMPARE(rowZero[4], (TableLineMenuItem{TableLineAction::remove, u"Delete row"_s, true, true}));
    // The header entry is offered on the first line only, so other rows have four entries.
    QCOMPARE(m.menuItems(TableLineAxis::row, 1, false).size(), 4);
    m.deleteRow(1);
    // One row is left after the deletion, and the last row can't be deleted; the entry stays in
    // the menu but is disabled.
    QCOMPARE(m.menuItems(TableLineAxis::row, 0, false).last().enabled, false);
    m.toggleHeaderRow();
    QCOMPARE(m.menuItems(TableLineAxis::row, 0, false)[3].text, u"Remove header row"_s);
    QVERIFY(m.isHeaderCell(0, 1));
    QVERIFY(!m.isHeaderCell(1, 0));
    m.toggleHeaderColumn();
    QVERIFY(m.isHeaderCell(0, 0));
    QCOMPARE(m.menuItems(TableLineAxis::column, 0, false)[3].text, u"Remove header column"_s);
    QStringList ru;
    for (const auto& item : m.menuItems(TableLineAxis::column, 0, true))
      ru.append(item.text);
    QCOMPARE(ru,
             (QStringList{u"Вставить столбец слева"_s, u"Вставить столбец справа"_s, u"Дублировать столбец"_s,
                          u"Убрать заголовок столбца"_s, u"Удалить столбец"_s}));
    TableEditModel one(*grid({{u"x"_s}, {u"y"_s}, {u"z"_s}}), {});
    const auto columnMenu = one.menuItems(TableLineAxis::column, 0, false);
    QCOMPARE(columnMenu.last().enabled, false);
    // A disabled delete entry loses its warning look as well; "danger" is set only where the
    // action can run.
    QCOMPARE(columnMenu.last().danger, false);
    QCOMPARE(one.rowsHeightHint(), 132.0);
    // An index equal to the column count is allowed and appends at the end; the new column gets
    // the default width of 160.
    one.insertColumn(one.columnCount());
    QCOMPARE(modelText(one), u"x|/y|/z|"_s);
    QCOMPARE(one.columnWidths().last(), 160.0);
  }

  void resizeIsClampedAndEmittedOnceAtTheEnd() {
    TableRig t(TableBlock::empty());
    // The second argument is a step in pixels and not a width: 160 plus 1000 is held at the upper
    // limit of 600.
    t.model.resizeColumn(0, 1000);
    QCOMPARE(t.model.columnWidths()[0], 600.0);
    t.model.resizeColumn(0, -30);  // back from the limit at once
    QCOMPARE(t.model.columnWidths()[0], 570.0);
    // The lower limit is 60, and the next step starts from there: 60 plus 40 gives 100.
    t.model.resizeColumn(0, -5000);
    QCOMPARE(t.model.columnWidths()[0], 60.0);
    t.model.resizeColumn(0, 40);
    QCOMPARE(t.model.columnWidths()[0], 100.0);
    QCOMPARE(t.model.gridWidth() + TableEditModel::kGripSize, 278.0);
    // Widths change in the model alone during the drag. Sending each step would leave one undo
    // step per mouse move.
    QVERIFY(t.emits.isEmpty());
    t.model.focusCell(1, 1);
    t.model.endResize();
    QCOMPARE(t.emits, QList<bool>{true});
    QCOMPARE(t.stored().columnWidths, (QList<double>{100, 160}));
    QCOMPARE(t.model.focusedRow(), 1);  // a resize keeps the focused cell
    t.model.endResize();                // no drag ran since
    QCOMPARE(t.emits.size(), 1);
    // One undo goes straight back to the width before the drag, which shows that the steps in
    // between never reached the history.
    t.rig.s().undo();
    QCOMPARE(t.stored().columnWidths, (QList<double>{160, 160}));
  }

  void typingKeepsTheFieldsAndOtherShapesRenewThem() {
    TableRig t(TableBlock::empty());
    // The id stands for the text field of a cell. As long as it stays the same, the view can keep
    // the field, and with it the caret and the input under way.
    const quint64 field = t.model.fieldId(0, 1);
    t.model.focusCell(0, 1);
    QVERIFY(t.model.editCell(0, 1, u"h"_s));
    QVERIFY(t.model.editCell(0, 1, u"hi"_s));
    QCOMPARE(t.emits, (QList<bool>{false, false}));
    t.echo();
    QCOMPARE(t.model.fieldId(0, 1), field);
    QCOMPARE(t.model.text(0, 1), u"hi"_s);
    QCOMPARE(t.model.focusedColumn(), 1);
    // A remote change of the same shape reaches the cells and keeps their fields.
    auto remote = std::make_shared<const TableBlock>(QList<QStringList>{{u"r"_s, u"hi"_s}, {u""_s, u""_s}},
                                                     QList<double>{160, 160}, true, false, t.stored().id);
    QCOMPARE(t.model.setBlock(*remote), TableEditModel::Update::sameShape);
    QCOMPARE(t.model.text(0, 0), u"r"_s);
    QVERIFY(t.model.hasHeaderRow());
    QCOMPARE(t.model.fieldId(0, 1), field);
    // A structural change comes back as a new shape: every field is new, the focus is cleared.
    t.model.insertRow(2);
    // The focus goes with the insert itself, before the block comes back, because the old cell
    // position may now belong to another line.
    QCOMPARE(t.model.focusedRow(), -1);
    t.echo();
    QVERIFY(t.model.fieldId(0, 1) != field);
    // Undo of the row brings the old shape back, again with new fields.
    const quint64 before = t.model.fieldId(0, 0);
    t.rig.s().undo();
    // The table looks as it did at the start, but the model compares with the three-row one it
    // holds now, so this is a new shape too.
    QCOMPARE(t.model.setBlock(t.stored()), TableEditModel::Update::newShape);
    QVERIFY(t.model.fieldId(0, 0) != before);
    QCOMPARE(t.model.rowCount(), 2);
  }

  void tabMovesThroughTheCells() {
    TableEditModel m(*grid({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {u"e"_s, u"f"_s}}), {});
    QCOMPARE(m.focusNext(0, 0), std::optional<TableCell>({0, 1}));
    // Runs through the table in reading order: the end of one row leads to the start of the next,
    // and going back leads from a row's start to the end of the row above.
    QCOMPARE(m.focusNext(0, 1), std::optional<TableCell>({1, 0}));
    QCOMPARE(m.focusNext(2, 1), std::nullopt);
    QCOMPARE(m.focusedRow(), 1);  // Tab at the last cell leaves the focus where it was
    QCOMPARE(m.focusPrevious(2, 0), std::optional<TableCell>({1, 1}));
    QCOMPARE(m.focusPrevious(0, 0), std::nullopt);
    // Tab in the last cell adds no row.
    QCOMPARE(m.rowCount(), 3);
    QVERIFY(!m.focusCell(3, 0));
    QVERIFY(!m.focusCell(0, -1));
    // Refused positions leave the focus alone; it is still on row 1, column 1 from the step back
    // out of (2, 0).
    QCOMPARE(m.focusedColumn(), 1);
  }

  void raggedAndEmptyStoredTablesAreMadeRectangular() {
    // The rows have one, three and no cells. The longest sets the column count, the others are
    // filled with empty cells, and the two missing widths become 160.
    auto ragged = std::make_shared<const TableBlock>(
        QList<QStringList>{{u"a"_s}, {u"b"_s, u"c"_s, u"d"_s}, {}}, QList<double>{100}, false, false, u"R"_s);
    TableRig t(ragged);
    QCOMPARE(modelText(t.model), u"a||/b|c|d/||"_s);
    QCOMPARE(t.model.columnWidths(), (QList<double>{100, 160, 160}));
    QVERIFY(t.model.focusNext(0, 0));
    QVERIFY(t.model.focusPrevious(2, 0));
    t.model.editCell(2, 2, u"z"_s);
    // The first edit writes the filled-out table back, so from then on the stored block is
    // rectangular too.
    QCOMPARE(tableText(t.stored()), u"a||/b|c|d/||z"_s);
    QCOMPARE(test::invariantFaults(t.rig.s()), QStringList());

    auto none =
        std::make_shared<const TableBlock>(QList<QStringList>{}, QList<double>{}, false, false, u"E"_s);
    TableEditModel empty(*none, {});
    // A table without cells is shown as one empty cell, which gives the user something to type in.
    // As the only row and column it can't be deleted.
    QCOMPARE(empty.rowCount(), 1);
    QCOMPARE(empty.columnCount(), 1);
    QCOMPARE(empty.columnWidths(), QList<double>{160});
    QVERIFY(!empty.deleteRow(0));
    // The same empty table again is the same shape, and is never read past its end.
    QCOMPARE(empty.setBlock(*none), TableEditModel::Update::sameShape);
    QCOMPARE(empty.text(0, 0), QString());
    QVERIFY(empty.insertRow(1));
  }

  // One long row over many short ones, as a page from elsewhere may hold: filled out to the longest row it
  // would hold rows × longest cells. The working copy stays within the cells read and the padding budget;
  // opening writes nothing, and the cells past the shown columns go back unchanged with every edit.
  void aWildlyRaggedTableIsPaddedWithinItsBudget() {
    // One row of 400 cells and 400 rows of one cell hold 800 cells together. Filled out to a
    // rectangle they would take 401 times 400, or 160400.
    QStringList longRow;
    for (int c = 0; c < 400; ++c)
      longRow.append(QString::number(c));
    QList<QStringList> cells{longRow};
    for (int r = 0; r < 400; ++r)
      cells.append(QStringList{u"r"_s + QString::number(r)});
    const QList<double> widths(400, 100.0);
    TableRig t(std::make_shared<const TableBlock>(cells, widths, false, false, u"R"_s));
    QCOMPARE(t.model.rowCount(), 401);
    QVERIFY(t.model.columnCount() > 1);
    // The limit is made of the 800 cells read plus the padding budget, so the cost grows with what
    // is stored and not with rows times longest row.
    QVERIFY2(t.model.rowCount() * t.model.columnCount() <= 800 + TableEditModel::kMaxPaddingCells,
             qPrintable(QString::number(t.model.columnCount())));
    QVERIFY(t.emits.isEmpty());
    QCOMPARE(t.stored().cells, cells);

    // Typing keeps the fields and the shown columns.
    const qsizetype shown = t.model.columnCount();
    const quint64 field = t.model.fieldId(1, 0);
    QVERIFY(t.model.editCell(1, 0, u"typed"_s));
    t.echo();
    QCOMPARE(t.model.fieldId(1, 0), field);
    // The long row comes back whole although the model shows just its first columns.
    QCOMPARE(t.stored().cells.first(), longRow);
    QCOMPARE(t.stored().cells[1].first(), u"typed"_s);
    QCOMPARE(t.stored().columnWidths, widths);
    // A structural change as well: the hidden cells and widths follow their rows and stay at the end.
    QVERIFY(t.model.insertColumn(0));
    t.echo();
    // The new column is added to those shown; the table isn't cut back to the earlier number.
    QCOMPARE(t.model.columnCount(), shown + 1);
    QCOMPARE(t.stored().cells.first(), QStringList{QString()} + longRow);
    QCOMPARE(t.stored().columnWidths.size(), 401);
    // Moving row 0 onto row 2 puts it in front of that row, so it ends at index 1. Its first cell
    // is the blank one just inserted, and "0" follows in column 1.
    QVERIFY(t.model.reorderRow(0, 2));
    t.echo();
    QCOMPARE(t.stored().cells[1], QStringList{QString()} + longRow);
    QCOMPARE(t.model.text(1, 1), u"0"_s);
  }

  // --- Columns.

  void columnRatios_data() {
    QTest::addColumn<QList<double>>("ratios");
    QTest::addColumn<int>("gutter");
    QTest::addColumn<double>("dx");
    QTest::addColumn<QList<double>>("expected");
    using R = QList<double>;
    // The two ratios add up to 2 over 800 pixels, so 40 pixels are worth 40 / 800 * 2 = 0.1. One
    // side gains this and the other loses it, which keeps the sum.
    QTest::newRow("40 px of 800 is a tenth") << R{1, 1} << 0 << 40.0 << R{1.1, 0.9};
    QTest::newRow("held at the 0.2 floor") << R{1, 1} << 0 << 5000.0 << R{1.8, 0.2};
    // Gutter 1 lies between the second and third column, so the first keeps its ratio. The pair
    // shares 2: one side stops at 0.2 and the other gets 1.8.
    QTest::newRow("the floor on the left") << R{1, 1, 1} << 1 << -5000.0 << R{1, 0.2, 1.8};
    // The pair adds up to 0.3, which can't give both sides the floor of 0.2, so the drag is
    // ignored.
    QTest::newRow("a pair below 0.4 keeps its ratios") << R{0.1, 0.2, 1} << 0 << 30.0 << R{0.1, 0.2, 1};
    QTest::newRow("no such gutter") << R{1, 1} << 1 << 30.0 << R{1, 1};
  }
  void columnRatios() {
    QFETCH(QList<double>, ratios);
    QFETCH(int, gutter);
    QFETCH(double, dx);
    QFETCH(QList<double>, expected);
    const QList<double> out = column_layout::dragDivider(ratios, gutter, dx, 800);
    QCOMPARE(out.size(), expected.size());
    // The results are sums of fractions that a double can't hold exactly, hence a small tolerance
    // instead of equality.
    for (qsizetype i = 0; i < out.size(); ++i)
      QVERIFY2(qAbs(out[i] - expected[i]) < 1e-9, qPrintable(QString::number(out[i])));
  }

  // A view 600 high over content from -24 to 3000 (so contentY runs from -24 to 2400), with 100 px at its
  // bottom under the floating bar: the shown strip is contentY .. contentY + 500.
  void caretReveal_data() {
    QTest::addColumn<double>("contentY");
    QTest::addColumn<double>("topInset");
    QTest::addColumn<double>("spanTop");
    QTest::addColumn<double>("spanBottom");
    QTest::addColumn<double>("expected");
    QTest::newRow("shown: no move") << 200.0 << 0.0 << 400.0 << 420.0 << 200.0;
    // The strip runs from 200 to 700, and a caret ending exactly at 700 still counts as shown.
    QTest::newRow("touching the bar's top: no move") << 200.0 << 0.0 << 680.0 << 700.0 << 200.0;
    // The caret's bottom at 710 has to meet the strip's end, so the view moves to 710 - 500 = 210,
    // the smallest move that shows it.
    QTest::newRow("under the bar: just above it") << 200.0 << 0.0 << 690.0 << 710.0 << 210.0;
    QTest::newRow("below the view") << 0.0 << 0.0 << 1380.0 << 1400.0 << 900.0;
    QTest::newRow("above the view: at its top") << 900.0 << 0.0 << 300.0 << 320.0 << 300.0;
    // The top strip covers 40 pixels, so the caret's top at 920 needs contentY 880.
    QTest::newRow("under a top strip") << 900.0 << 40.0 << 920.0 << 940.0 << 880.0;
    // A span of 1100 doesn't fit in 500, so its start wins over its end.
    QTest::newRow("taller than the room: its top") << 0.0 << 0.0 << 700.0 << 1800.0 << 700.0;
    QTest::newRow("held at the first line") << 100.0 << 0.0 << -60.0 << -40.0 << -24.0;
    // The bottom would ask for 3120 - 500 = 2620, which is beyond the last position and is held at
    // 2400.
    QTest::newRow("held at the end") << 0.0 << 0.0 << 3100.0 << 3120.0 << 2400.0;
  }
  void caretReveal() {
    QFETCH(double, contentY);
    QFETCH(double, topInset);
    QFETCH(double, spanTop);
    QFETCH(double, spanBottom);
    QFETCH(double, expected);
    QCOMPARE(revealedContentY({contentY, 600, topInset, 100, spanTop, spanBottom, -24, 2400}), expected);
    // Content shorter than the view scrolls nowhere but its top.
    QCOMPARE(revealedContentY({contentY, 600, topInset, 100, spanTop, spanBottom, -24, -300}), -24.0);
  }

  void columnWeightsWidthsAndDividers() {
    // Ratios become whole-number weights, a thousandth each, held between 1 and 1048576. Zero,
    // negative and not-a-number values all give 1, so a damaged ratio can't make a column vanish
    // or upset the division.
    QCOMPARE(column_layout::weight(0), 1);
    QCOMPARE(column_layout::weight(-3), 1);
    QCOMPARE(column_layout::weight(std::nan("")), 1);
    QCOMPARE(column_layout::weight(1e12), 1048576);
    // A thousand times 0.0004 rounds to 0 and is lifted to 1.
    QCOMPARE(column_layout::weight(0.0004), 1);
    QCOMPARE(column_layout::weight(1.2345), 1235);
    // Two gutters of 24 take 48 of the 848 pixels, and the remaining 800 are shared as 1 to 2 to
    // 1.
    const QList<double> w = column_layout::widths({1, 2, 1}, 848);
    QCOMPARE(w, (QList<double>{200, 400, 200}));
    QCOMPARE(column_layout::dividerLeft(w, 0), 200.0);
    // The second divider starts after the first column, one gutter and the second column: 200 + 24
    // + 400.
    QCOMPARE(column_layout::dividerLeft(w, 1), 624.0);
    QCOMPARE(column_layout::widths({1}, 500), QList<double>{500});
    // With no width to measure against, a step in pixels can't be turned into a ratio, so the
    // ratios come back as they were.
    QCOMPARE(column_layout::dragDivider({1, 1}, 0, 40, 0), (QList<double>{1, 1}));
  }

  void aDividerDragIsHandedOutOnceAtItsEnd() {
    const auto left = paragraph(u"l"_s, u"left"_s);
    const auto right = paragraph(u"r"_s, u"right"_s);
    auto container = std::make_shared<const ColumnContainerBlock>(
        ColumnList{std::make_shared<const LayoutColumn>(BlockList{left}, 1.0, u"c1"_s),
                   std::make_shared<const LayoutColumn>(BlockList{right}, 1.0, u"c2"_s)},
        u"C"_s);
    test::EditorRig rig(EditorDocument(BlockList{container, paragraph(u"end"_s)}));
    const QString before = test::blocksJson(rig.s().document());
    ColumnDividerDrag drag;
    drag.start({1, 1}, 0);
    // The steps add up: 60 pixels of 800 are worth 0.15 of the ratio sum of 2, which gives 1.15.
    // The undo stack keeps its single entry meanwhile.
    for (int k = 0; k < 60; ++k)
      drag.move(1, 800);
    QCOMPARE(rig.s().history().undoStack().size(), qsizetype(1));
    const std::optional<QList<double>> ratios = drag.end();
    QVERIFY(ratios);
    QVERIFY(qAbs((*ratios)[0] - 1.15) < 1e-9);
    // Columns are const, so each is built anew with its blocks and id kept and just the ratio
    // changed; keeping the id leaves it the same column to the rest of the editor.
    ColumnList columns = container->columns;
    for (qsizetype i = 0; i < columns.size(); ++i)
      columns[i] = std::make_shared<const LayoutColumn>(columns[i]->blocks, (*ratios)[i], columns[i]->id);
    rig.s().replaceBlock(u"C"_s, std::make_shared<const ColumnContainerBlock>(columns, u"C"_s));
    QCOMPARE(test::invariantFaults(rig.s()), QStringList());
    // A single undo takes the whole drag back.
    rig.s().undo();
    QCOMPARE(test::blocksJson(rig.s().document()), before);
    drag.start({1, 1}, 0);
    QCOMPARE(drag.end(), std::nullopt);  // a press without a move changes nothing
  }

  // --- Images.

  void imageSizing() {
    ImageResizeDrag drag;
    drag.start(imageShownWidth(600, 0.5));
    // The width changes by twice the pointer's step: 300 + 2 * 50 = 400.
    QCOMPARE(drag.update(50, false, 600), 400.0);
    QCOMPARE(drag.end(600), std::optional<double>(400.0 / 600));
    drag.start(300);
    // The flag turns the direction round, so a move to the left makes the image wider.
    QCOMPARE(drag.update(-50, true, 600), 400.0);
    QCOMPARE(drag.update(-500, true, 600), 600.0);
    // The width is held between 180 and the room there is; 600 - 1800 stops at 180, and end() then
    // answers 180 / 600 = 0.3.
    QCOMPARE(drag.update(900, true, 600), 180.0);
    QCOMPARE(drag.end(600), std::optional<double>(0.3));
    // The drag is over after the first end(), so a second call has nothing to hand out.
    QCOMPARE(drag.end(600), std::nullopt);
    QCOMPARE(imageShownWidth(600, 0.1), 180.0);
    QCOMPARE(imageShownWidth(600, 2.0), 600.0);
    QCOMPARE(imageShownWidth(120, 0.5), 120.0);  // less than the least width: all there is
    drag.start(120);
    QCOMPARE(drag.update(40, false, 120), 120.0);
    // The stored width is a share of the room, which can't be worked out when the room is 0.
    QCOMPARE(drag.end(0), std::nullopt);
  }

  void imageLoadsDropOlderAnswers() {
    ImageLoadState s;
    QCOMPARE(s.phase(), ImagePhase::empty);
    // begin() hands out a ticket that finish() has to show. Starting the second load makes the
    // first ticket stale, so a slow answer for the old image can't replace the new one.
    const std::optional<int> first = s.begin(u"old"_s, {});
    QCOMPARE(s.phase(), ImagePhase::loading);
    const std::optional<int> second = s.begin(u"new"_s, u"ignored"_s);
    QVERIFY(s.finish(*second, QByteArray("new")));
    QVERIFY(!s.finish(*first, QByteArray("old")));
    QCOMPARE(*s.bytes(), QByteArray("new"));
    QVERIFY(s.finish(*s.begin(u"gone"_s, {}), std::nullopt));
    QCOMPARE(s.phase(), ImagePhase::missing);
    // Inline data without an attachment id is decoded on the spot. There is nothing to wait for,
    // so no ticket is given and the phase is ready at once.
    QCOMPARE(s.begin({}, QString::fromLatin1(QByteArray("pic").toBase64())), std::nullopt);
    QCOMPARE(s.phase(), ImagePhase::ready);
    QCOMPARE(*s.bytes(), QByteArray("pic"));
    s.begin({}, u"not base64 !"_s);
    // Text that isn't valid base64 counts as no image at all, not as a missing attachment.
    QCOMPARE(s.phase(), ImagePhase::empty);
    QVERIFY(!ImageLoadState::needsReload(u"a"_s, {}, u"a"_s, {}));
    QVERIFY(ImageLoadState::needsReload(u"a"_s, {}, u"b"_s, {}));
    QCOMPARE(imageFailureMessage(ImageIngestFailure::tooManyPixels, false),
             u"Image is too large (max 25 MB)"_s);
    QCOMPARE(imageFailureMessage(ImageIngestFailure::unreadable, true),
             u"Этот файл не является поддерживаемым изображением"_s);
  }

  void droppedFiles_data() {
    QTest::addColumn<QStringList>("files");  // name=kind: png, text, huge, dir
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");  // files handed to the store
    QTest::addColumn<QString>("message");
    // Extensions are compared without regard to case. The bytes are a PNG under a JPG name, which
    // the store accepts because it looks at the content.
    QTest::newRow("upper-case extension") << QStringList{u"Photo.JPG=png"_s} << 1 << 1 << QString();
    // Here the name decides: PNG bytes called .txt are never read, and for archive.png.zip the
    // last extension counts. Files that don't claim to be images give no message.
    QTest::newRow("not images: silence")
        << QStringList{u"notes.txt=png"_s, u"archive.png.zip=png"_s} << 0 << 0 << QString();
    // The size is checked before reading, so nothing reaches the store although the refusal is
    // reported.
    QTest::newRow("30 MB refused unread")
        << QStringList{u"big.png=huge"_s} << 0 << 0 << u"Image is too large (max 25 MB)"_s;
    QTest::newRow("text named x.png")
        << QStringList{u"x.png=text"_s} << 0 << 1 << u"That file isn't an image we can display"_s;
    // As soon as one file was stored, the failure of another isn't reported.
    QTest::newRow("one good one broken")
        << QStringList{u"bad.png=text"_s, u"good.png=png"_s} << 1 << 2 << QString();
    QTest::newRow("a folder skipped")
        << QStringList{u"shots.png=dir"_s, u"a.gif=png"_s} << 1 << 1 << QString();
    QTest::newRow("three in drop order")
        << QStringList{u"c.png=png"_s, u"a.webp=png"_s, u"b.bmp=png"_s} << 3 << 3 << QString();
  }
  void droppedFiles() {
    QFETCH(QStringList, files);
    QFETCH(int, stored);
    QFETCH(int, read);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QStringList paths;
    for (const QString& file : files) {
      const QString name = file.section(u'=', 0, 0);
      const QString kind = file.section(u'=', 1);
      const QString path = dir.filePath(name);
      paths.append(path);
      if (kind == u"dir") {
        QVERIFY(QDir().mkpath(path));
        continue;
      }
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // What is neither png nor text here is the huge file. Resizing gives it 30 MB without
      // building that much data in memory.
      if (kind == u"png")
        f.write(pngBytes());
      else if (kind == u"text")
        f.write("just text");
      else
        QVERIFY(f.resize(30 * 1024 * 1024));
    }
    CheckingStore store;
    Lifetime owner;
    const ImageDropResult result = test::wait(storeDroppedImages(paths, store, owner.guard()));
    QCOMPARE(result.attachmentIds.size(), stored);
    QCOMPARE(store.received.size(), read);
    // No message and an empty one are treated alike, so the data rows can use an empty string for
    // silence.
    QCOMPARE(imageDropMessage(result, false).value_or(QString()), message);
    if (stored == 3) {
      QCOMPARE(result.attachmentIds, (QStringList{u"hash-1"_s, u"hash-2"_s, u"hash-3"_s}));
      test::EditorRig rig(EditorDocument(
          BlockList{paragraph(u"a"_s, u"a"_s), paragraph(u"b"_s, u"b"_s), paragraph(u"c"_s, u"c"_s)}));
      // The rows are pairs of top and height. The second runs from 20 to 40 with its middle at 30;
      // 35 is below that, so the images go in after it, at index 2.
      const int at = imageDropIndexAt({{0, 20}, {20, 20}, {40, 20}}, 35);  // the lower half of the second
      QCOMPARE(at, 2);
      rig.s().insertImageBlocks(result.attachmentIds, at);
      QStringList order;
      for (const BlockPtr& block : rig.s().document().blocks())
        order.append(block->kind() == BlockKind::image ? blockAs<ImageBlock>(block)->attachmentId
                                                       : block->id);
      QCOMPARE(order, (QStringList{u"a"_s, u"b"_s, u"hash-1"_s, u"hash-2"_s, u"hash-3"_s, u"c"_s}));
      QCOMPARE(test::invariantFaults(rig.s()), QStringList());
      // The three images went in as one change, and one undo removes them together.
      rig.s().undo();
      QCOMPARE(rig.s().document().blocks().size(), 3);
    }
  }

  void aDropWhoseEditorWentInsertsNothing() {
    QTemporaryDir dir;
    QFile f(dir.filePath(u"a.png"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pngBytes());
    // Closing writes the buffered bytes to disk before the drop reads the file through its path.
    f.close();
    CheckingStore store;
    auto owner = std::make_unique<Lifetime>();
    auto task = storeDroppedImages({f.fileName(), f.fileName()}, store, owner->guard());
    // The owner goes while the first file is still waiting in the store. The guard was taken
    // before that, and the task has to notice through it that nobody is left to receive the
    // images.
    owner.reset();
    const ImageDropResult result = test::wait(std::move(task));
    QVERIFY(result.ownerGone);
    // The first file had already been handed over; the second never is, because the guard is
    // looked at before going on.
    QCOMPARE(store.received.size(), 1);
    QCOMPARE(imageDropMessage(result, false), std::nullopt);
    QCOMPARE(imageDropIndexAt({{0, 20}, {20, -1}}, 500), 2);
    // A row with a negative height doesn't upset the search: 25 lies past the first row and above
    // the middle of the third, so the place is 2.
    QCOMPARE(imageDropIndexAt({{0, 20}, {20, -1}, {40, 20}}, 25), 2);
    QCOMPARE(imageDropIndexAt({}, 5), 0);
  }
};

// Runs with a core application and no window system. The event loop it offers is still needed,
// since CheckingStore answers on a later turn.
QTEST_GUILESS_MAIN(KnowledgeEditorRulesTest)

#include "tst_knowledge_editor_rules.moc"
