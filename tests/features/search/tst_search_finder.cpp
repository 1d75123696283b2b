/*
 * Checks SearchFinder over activities, pages and tags: a list and a query go in, and the positions
 * of the matches in that list come out. Pages are the involved case, since their content may be a
 * serialized block document whose visible text is searched while its keys, marks, link addresses
 * and ids are not. One test keeps a single finder across edits to show that the answers follow the
 * list as it is now.
 */
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/search/search_finder.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The static counter runs on across rows, giving a1, a2 and so on, so no two activities made here
// share an id.
Activity activity(const QString& title, const QString& description = {}) {
  static int next = 0;
  Activity a;
  a.id = u"a"_s + QString::number(++next);
  a.title = title;
  a.description = description;
  return a;
}

// Leaves updatedAt at its default, so two pages differ in update time just when a test sets it.
KnowledgeItem page(const QString& id, const QString& title, const QString& content) {
  KnowledgeItem p;
  p.id = id;
  p.title = title;
  p.content = content;
  return p;
}

// The suffix keeps the titles distinct: numbered(3, "x") gives x0, x1 and x2.
QList<Activity> numbered(int count, const QString& title) {
  QList<Activity> out;
  for (int i = 0; i < count; ++i)
    out << activity(title + QString::number(i));
  return out;
}

// A page document with a paragraph that carries a bold mark and a link, a table and a toggle.
QString document() {
  // Positions within "Quarterly plan", end excluded: 0 to 9 covers "Quarterly" and 10 to 14 covers
  // "plan".
  TextMarks marks{{0, 9, TextMarkType::bold, std::nullopt},
                  {10, 14, TextMarkType::link, u"https://example.org/hidden-address"_s}};
  // Zeppelin stands just in the table and Nested just in the toggle, so a hit on either shows that
  // this kind of block was read.
  const BlockList blocks{
      std::make_shared<const TextBlock>(u"Quarterly plan"_s, TextBlockType::paragraph, false, marks, u"b1"_s),
      std::make_shared<const TableBlock>(
          QList<QStringList>{{u"Owner"_s, u"Budget"_s}, {u"Alice"_s, u"Zeppelin"_s}},
          QList<double>{100, 100}),
      std::make_shared<const ToggleBlock>(BlockList{std::make_shared<const TextBlock>(u"Nested words"_s)},
                                          false, u"More"_s, u"b3"_s)};
  return BlockSerializer::serialize(EditorDocument(blocks));
}

}  // namespace

class TestSearchFinder : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void activities_data() {
    QTest::addColumn<QList<Activity>>("items");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qsizetype>>("found");

    QList<qsizetype> first20;
    for (qsizetype i = 0; i < 20; ++i)
      first20 << i;
    QList<qsizetype> first30;
    for (qsizetype i = 0; i < 30; ++i)
      first30 << i;
    // An empty query is cut at 20 results, while a real query, as in the next row, is cut at 30.
    QTest::newRow("empty query: the first 20 in order") << numbered(25, u"x"_s) << QString() << first20;
    QTest::newRow("50 matches: the first 30") << numbered(50, u"meeting "_s) << u"meet"_s << first30;
    // The answer is the position in the input list, so the first hit gives 1 here, not 0.
    QTest::newRow("MEET finds Team meeting")
        << QList<Activity>{activity(u"Lunch"_s), activity(u"Team meeting"_s)} << u"MEET"_s
        << QList<qsizetype>{1};
    // The space is found in the title "Call mom" and in the description "in the park". Trimmed, it
    // would become the empty query and give 0, 1, 2.
    QTest::newRow("a space is not trimmed")
        << QList<Activity>{activity(u"Gym"_s), activity(u"Call mom"_s), activity(u"Run"_s, u"in the park"_s)}
        << u" "_s << QList<qsizetype>{1, 2};
    QTest::newRow("description matches")
        << QList<Activity>{activity(u"Gym"_s, u"Leg day"_s)} << u"leg"_s << QList<qsizetype>{0};
    QTest::newRow("nothing") << QList<Activity>{activity(u"Gym"_s)} << u"zz"_s << QList<qsizetype>{};
    QTest::newRow("an empty list") << QList<Activity>{} << QString() << QList<qsizetype>{};
  }

  void activities() {
    QFETCH(QList<Activity>, items);
    QFETCH(QString, query);
    QFETCH(QList<qsizetype>, found);
    SearchFinder finder;
    QCOMPARE(finder.find(items, query), found);
  }

  void pages_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    QTest::newRow("the title") << u"budget review"_s << true;
    QTest::newRow("a paragraph") << u"quarterly"_s << true;
    QTest::newRow("a table cell") << u"zeppelin"_s << true;
    QTest::newRow("inside a toggle") << u"nested"_s << true;
    // This query and the three after it name parts of the document's structure, which a search
    // over the raw serialized string could hit.
    QTest::newRow("a document key is not text") << u"children"_s << false;
    QTest::newRow("a mark's name") << u"bold"_s << false;
    QTest::newRow("a link address") << u"hidden-address"_s << false;
    QTest::newRow("a block id") << u"b3"_s << false;
  }

  void pages() {
    QFETCH(QString, query);
    QFETCH(bool, found);
    SearchFinder finder;
    const QList<KnowledgeItem> pages{page(u"p"_s, u"Budget review"_s, document())};
    QCOMPARE(finder.find(pages, query).size(), found ? 1 : 0);
  }

  void pageTexts() {
    // Content that is not a block document comes back as it is, braces included.
    QCOMPARE(SearchRules::pageSearchText(u"Plain old text with {braces}"_s),
             u"Plain old text with {braces}"_s);
    QVERIFY(SearchRules::pageSearchText(document()).contains(u"Alice"_s));
    QCOMPARE(SearchRules::pageSearchText(QString()), QString());
  }

  // An edited page is found by its new text and no longer by its old one, with or without a new update
  // time, and removed pages are not found.
  void cacheFollowsEdits() {
    // One finder serves the whole test, so text it kept from an earlier search would show up as a
    // wrong answer.
    SearchFinder finder;
    QList<KnowledgeItem> pages{page(u"p"_s, u"Notes"_s, u"alpha"_s), page(u"q"_s, u"Other"_s, u"beta"_s)};
    QCOMPARE(finder.find(pages, u"alpha"_s), QList<qsizetype>{0});
    // The id and updatedAt stay the same here, so neither of them can reveal that the text
    // changed.
    pages[0].content = u"gamma"_s;
    QCOMPARE(finder.find(pages, u"alpha"_s), QList<qsizetype>{});
    QCOMPARE(finder.find(pages, u"gamma"_s), QList<qsizetype>{0});
    pages[0].title = u"Renamed"_s;
    pages[0].updatedAt = DateTime::local(2025, 1, 1);
    QCOMPARE(finder.find(pages, u"renamed"_s), QList<qsizetype>{0});
    pages.removeFirst();
    QCOMPARE(finder.find(pages, u"renamed"_s), QList<qsizetype>{});
    // With the first page gone, "q" has moved from position 1 to 0.
    QCOMPARE(finder.find(pages, u"beta"_s), QList<qsizetype>{0});
  }

  void tags() {
    SearchFinder finder;
    Tag work;
    work.id = u"t1"_s;
    work.name = u"Work"_s;
    Tag home;
    home.id = u"t2"_s;
    home.name = u"Home office"_s;
    // The capital O matches the small o in both names, so case is ignored for tags too.
    QCOMPARE(finder.find(QList<Tag>{work, home}, u"O"_s), (QList<qsizetype>{0, 1}));
    QCOMPARE(finder.find(QList<Tag>{work, home}, u"office"_s), QList<qsizetype>{1});
  }
};

QTEST_GUILESS_MAIN(TestSearchFinder)
#include "tst_search_finder.moc"
