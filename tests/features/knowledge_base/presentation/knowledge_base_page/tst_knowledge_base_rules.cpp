/*
 * Checks the rules behind the knowledge base page with no window: the lists derived from loaded
 * items, reordering, error messages, labels and menu entries, then the graph's construction,
 * physics, hit test and camera. Small builders at the top make the items and loaded states for the
 * slots that need them. The slots share no state, so their order does not matter, and a slot with
 * a _data partner runs once for each row of its table.
 */
#include "features/knowledge_base/presentation/knowledge_base_page/graph_model.h"
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_rules.h"

#include <QTest>

#include <cmath>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The title is the id in upper case, so the two never match for the lower-case ids used here. A
// parent of u""_s is a set but empty value, which is a different input from the nullopt default.
KnowledgeItem page(const QString& id, std::optional<QString> parent = std::nullopt, bool favorite = false,
                   bool hidden = false) {
  KnowledgeItem item;
  item.id = id;
  item.title = id.toUpper();
  item.parentId = std::move(parent);
  item.isFavorite = favorite;
  item.hideFromGraph = hidden;
  return item;
}

QStringList ids(const QList<KnowledgeItem>& items) {
  QStringList out;
  for (const KnowledgeItem& item : items)
    out.append(item.id);
  return out;
}

// Both item lists of KnowledgeLoaded get the same pages, so a rule gives the same answer whichever
// of them it reads.
KnowledgeState loaded(QList<KnowledgeItem> items, std::optional<QString> error = std::nullopt) {
  return KnowledgeLoaded{items, items, std::move(error)};
}

}  // namespace

class TestKnowledgeBaseRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void derivedLists() {
    // a: root; b: child of a, favourite; c: root with an empty parent id, hidden from the graph;
    // d: child of a page that is not listed, favourite.
    const QList<KnowledgeItem> items{page(u"a"_s), page(u"b"_s, u"a"_s, true),
                                     page(u"c"_s, u""_s, false, true), page(u"d"_s, u"gone"_s, true)};
    const KnowledgeLists lists = KnowledgeBaseRules::deriveLists(items);
    // The empty parent id counts as no parent, so c is a root. d names a parent, so it stays out
    // of the roots even though that parent is not in the list.
    QCOMPARE(ids(lists.root), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(ids(lists.favorites), (QStringList{u"b"_s, u"d"_s}));
    // Only the hidden c is left out; d stays although its parent is absent. All three lists keep
    // the order of the items.
    QCOMPARE(ids(lists.graph), (QStringList{u"a"_s, u"b"_s, u"d"_s}));
    // Only child pages: nothing in the grid, all in the graph.
    const KnowledgeLists children =
        KnowledgeBaseRules::deriveLists({page(u"x"_s, u"p"_s), page(u"y"_s, u"x"_s)});
    QVERIFY(children.root.isEmpty());
    QCOMPARE(children.graph.size(), 2);
    // Nothing loaded yet: empty lists.
    QVERIFY(KnowledgeBaseRules::loadedItems(KnowledgeLoading{}).isEmpty());
    QVERIFY(KnowledgeBaseRules::loadedItems(KnowledgeError{u"x"_s}).isEmpty());
  }

  void reorder_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");  // empty: nothing sent
    // Loaded order: a, child, x, b (b at 3, a at 0); the child page moves with the whole list.
    QTest::newRow("B at 3 onto A at 0")
        << u"b"_s << u"a"_s << QStringList{u"b"_s, u"a"_s, u"child"_s, u"x"_s};
    // The dragged page takes the target's old index. Here a leaves index 0, the rest become child,
    // x, b, and a goes in at 3, behind b. In the other direction b goes in at 0, ahead of a.
    QTest::newRow("A onto B lands after B")
        << u"a"_s << u"b"_s << QStringList{u"child"_s, u"x"_s, u"b"_s, u"a"_s};
    // This still gives a full list, unlike an unknown id, which gives no result at all.
    QTest::newRow("onto itself keeps the order")
        << u"x"_s << u"x"_s << QStringList{u"a"_s, u"child"_s, u"x"_s, u"b"_s};
    QTest::newRow("unknown dragged id") << u"nope"_s << u"a"_s << QStringList{};
    QTest::newRow("unknown target id") << u"a"_s << u"nope"_s << QStringList{};
  }
  void reorder() {
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    const KnowledgeState state = loaded({page(u"a"_s), page(u"child"_s, u"a"_s), page(u"x"_s), page(u"b"_s)});
    const auto result = KnowledgeBaseRules::reorderedItems(state, dragged, target);
    // The state holds four pages, so a real result can't be empty, and an empty expected list is
    // free to mean that there is no result.
    QCOMPARE(result.has_value(), !expected.isEmpty());
    if (result)
      QCOMPARE(ids(*result), expected);
    QVERIFY(!KnowledgeBaseRules::reorderedItems(KnowledgeLoading{}, u"a"_s, u"b"_s));
  }

  void errorToasts_data() {
    QTest::addColumn<int>(
        "previousKind");  // 0 initial, 1 loaded without code, 2 loaded with "storage_failed"
    QTest::addColumn<int>(
        "nextKind");  // 1 loaded without code, 2 loaded "storage_failed", 3 other code, 4 error
    QTest::addColumn<bool>("shown");
    QTest::newRow("first code") << 1 << 2 << true;
    // What counts is the change of code between two loaded states: the same code twice is reported
    // once, and another code is reported again.
    QTest::newRow("same code again") << 2 << 2 << false;
    QTest::newRow("another code") << 2 << 3 << true;
    QTest::newRow("code cleared") << 2 << 1 << false;
    // A state that is not loaded carries no code, so whatever code comes next counts as new.
    QTest::newRow("code after a non-loaded state") << 0 << 2 << true;
    // A KnowledgeError is shown even though the state before it already had a code; it is not
    // compared with that code.
    QTest::newRow("every load failure") << 2 << 4 << true;
    QTest::newRow("quiet list") << 0 << 1 << false;
  }
  void errorToasts() {
    QFETCH(int, previousKind);
    QFETCH(int, nextKind);
    QFETCH(bool, shown);
    const auto make = [](int kind) -> KnowledgeState {
      switch (kind) {
        case 0:
          return KnowledgeInitial{};
        case 1:
          return loaded({});
        case 2:
          return loaded({}, u"storage_failed"_s);
        case 3:
          return loaded({}, u"Something else"_s);
        default:
          return KnowledgeError{u"Load failed"_s};
      }
    };
    const auto message =
        KnowledgeBaseRules::errorToShow(make(previousKind), make(nextKind), appLocalizationsEn());
    QCOMPARE(message.has_value(), shown);
    // The wording is left open here; a message only has to have some text.
    if (message)
      QVERIFY(!message->isEmpty());
  }

  void startView() {
    QVERIFY(KnowledgeBaseRules::startsInListView(nullptr));
    Settings settings;
    // Default settings and no settings at all lead to the same list view.
    QVERIFY(KnowledgeBaseRules::startsInListView(&settings));
    settings.knowledgeDefaultView = KnowledgeView::graph;
    QVERIFY(!KnowledgeBaseRules::startsInListView(&settings));
  }

  void tagLabel_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    // With nothing selected the label is a prompt, not a count of zero.
    QTest::newRow("0") << 0 << u"Select tags"_s << u"Выберите теги"_s;
    QTest::newRow("1") << 1 << u"1 tag selected"_s << u"1 тег выбран"_s;
    // Russian uses one plural form for 3 and another for 5, so both counts are needed, while
    // English has a single plural.
    QTest::newRow("3") << 3 << u"3 tags selected"_s << u"3 тега выбрано"_s;
    QTest::newRow("5") << 5 << u"5 tags selected"_s << u"5 тегов выбрано"_s;
    QTest::newRow("21") << 21 << u"21 tags selected"_s << u"21 тегов выбрано"_s;
  }
  // The check of known ids at the end does not use the row's data. There t2, gone, t1 comes out as
  // t1, t2: the result follows the order of the known tags, not the order in which the ids were
  // given.
  void tagLabel() {
    QFETCH(int, count);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QCOMPARE(KnowledgeBaseRules::tagCountLabel(count, false), english);
    QCOMPARE(KnowledgeBaseRules::tagCountLabel(count, true), russian);
    // Unknown ids are neither counted nor shown.
    QCOMPARE(KnowledgeBaseRules::knownTagIds({u"t2"_s, u"gone"_s, u"t1"_s}, {u"t1"_s, u"t2"_s, u"t3"_s}),
             (QStringList{u"t1"_s, u"t2"_s}));
  }

  void detailsMenu() {
    KnowledgeEditorState plain;
    const auto bare = KnowledgeBaseRules::detailsMenuEntries(plain, false);
    QStringList labels;
    for (const auto& e : bare)
      labels.append(e.label);
    // The entry with the empty label stands between the page options and the delete entry, and it
    // takes up an index like any other: delete is at 5.
    QCOMPARE(labels, (QStringList{u"Icon"_s, u"Tags"_s, u"Full width"_s, u"Hide from graph"_s, QString(),
                                  u"Delete entry"_s}));
    QCOMPARE(bare[0].icon, u"interests"_s);
    QCOMPARE(bare[2].icon, u"width_normal"_s);
    QVERIFY(!bare[1].checked && !bare[2].checked && !bare[3].checked);
    QVERIFY(bare.last().destructive);

    KnowledgeEditorState rich;
    rich.selectedIconName = u"star"_s;
    rich.selectedTagIds = {u"t"_s};
    rich.isFullWidth = true;
    rich.hideFromGraph = true;
    const auto full = KnowledgeBaseRules::detailsMenuEntries(rich, true);
    // A chosen icon adds the entry that removes it at index 1, so everything after it moves down
    // by one: tags to 2, full width to 3, hide to 4 and delete to 6.
    QCOMPARE(full.size(), 7);
    QCOMPARE(full[0].label, u"Иконка"_s);
    QCOMPARE(full[1].action, DetailsAction::removeIcon);
    QCOMPARE(full[1].label, u"Убрать иконку"_s);
    // The tags entry is checked because at least one tag is selected.
    QVERIFY(full[2].checked);
    QCOMPARE(full[3].icon, u"width_full"_s);
    QVERIFY(full[3].checked && full[4].checked);
    QCOMPARE(full[6].label, u"Удалить запись"_s);
  }

  void cardIcon() {
    QCOMPARE(KnowledgeBaseRules::cardIconName(std::nullopt), u"school"_s);
    // A name that is not a known icon falls back to the same default as no name, so a stored name
    // can't leave a card without an icon.
    QCOMPARE(KnowledgeBaseRules::cardIconName(u"no_such_icon"_s), u"school"_s);
    QCOMPARE(KnowledgeBaseRules::cardIconName(u"star"_s), u"star"_s);
  }

  void graphBuild() {
    const QList<KnowledgeItem> items{page(u"p"_s), page(u"c"_s, u"p"_s), page(u"o"_s, u"missing"_s)};
    Graph graph = buildGraph(items, {});
    QCOMPARE(graph.nodes.size(), 3);
    // A node is a parent only if another page in the set names it, which here holds for p alone. o
    // names a page outside the set, and that makes no node a parent.
    QVERIFY(graph.nodes[0].isParent && !graph.nodes[1].isParent && !graph.nodes[2].isParent);
    QCOMPARE(graph.nodes[0].color, kGraphParentColor);
    // An edge holds node indices, the parent first: p is node 0 and c is node 1.
    QCOMPARE(graph.edges, (QList<GraphEdge>{{0, 1}}));  // no edge to a parent outside the set
    // Seeds: the first on the centre, the next on the golden-angle spiral.
    QCOMPARE(graph.nodes[0].x, kGraphCenter);
    QCOMPARE(graph.nodes[0].y, kGraphCenter);
    // Seed n lies at a distance of 8 times the square root of n, at n times the golden angle: node
    // 1 is 8 away from the centre and node 2 about 11.3.
    QCOMPARE(graph.nodes[1].x, kGraphCenter + 8 * std::cos(2.399963229728653));
    QCOMPARE(graph.nodes[2].y, kGraphCenter + 8 * std::sqrt(2.0) * std::sin(2 * 2.399963229728653));

    // After a change the old nodes keep their places; the new one starts the spiral again from its centre.
    graph.nodes[0].x = 100;
    graph.nodes[1].y = 200;
    const Graph next = buildGraph({page(u"new"_s), items[1], items[0]}, graph.nodes);
    QCOMPARE(next.nodes[0].x, kGraphCenter);
    QCOMPARE(next.nodes[1].y, 200.0);
    QCOMPARE(next.nodes[2].x, 100.0);
    // Nodes are matched by id, not by position. p has moved from index 0 to 2 and c is still at 1,
    // so the same link is now 2 to 1.
    QCOMPARE(next.edges, (QList<GraphEdge>{{2, 1}}));

    QVERIFY(!graphItemsDiffer(items, items));
    QList<KnowledgeItem> renamed = items;
    renamed[0].title = u"Other"_s;
    // Titles are not compared, so a rename does not count as a change of the graph, while a new
    // favourite or a missing page does.
    QVERIFY(!graphItemsDiffer(items, renamed));
    QList<KnowledgeItem> starred = items;
    starred[2].isFavorite = true;
    QVERIFY(graphItemsDiffer(items, starred));
    QVERIFY(graphItemsDiffer(items, items.mid(1)));
  }

  void simulation() {
    Graph empty;
    GraphSimulation emptyRun;
    // With no nodes the first tick already reports the end of the run, yet it is still counted.
    QVERIFY(!emptyRun.tick(empty));
    QVERIFY(emptyRun.settled());
    QCOMPARE(emptyRun.ticks(), 1);

    // A single page off the centre is pulled back to it by gravity alone.
    Graph single = buildGraph({page(u"a"_s)}, {});
    single.nodes[0].x = 2700;
    single.nodes[0].y = 2400;
    GraphSimulation run;
    // The loop has no limit of its own; it ends when tick() returns false, so a simulation that
    // never settled would hang the test here.
    while (run.tick(single)) {
    }
    QVERIFY(run.ticks() <= 277);
    QVERIFY(std::abs(single.nodes[0].x - kGraphCenter) < 5);
    QVERIFY(std::abs(single.nodes[0].y - kGraphCenter) < 5);

    // However busy the graph, a run from 230 ends within 277 ticks.
    QList<KnowledgeItem> many;
    // Page i hangs under page i / 3 in whole numbers: 1 and 2 under 0, then 3, 4 and 5 under 1.
    // That makes one tree of 60 nodes with page 0 as its root.
    for (int i = 0; i < 60; ++i)
      many.append(
          page(QString::number(i), i > 0 ? std::optional<QString>(QString::number(i / 3)) : std::nullopt));
    Graph busy = buildGraph(many, {});
    GraphSimulation busyRun;
    while (busyRun.tick(busy)) {
    }
    QVERIFY(busyRun.ticks() <= 277);
    busyRun.restart();
    QCOMPARE(busyRun.temperature(), kGraphStartTemperature);
    QVERIFY(!busyRun.settled());

    // Velocity capped at the temperature.
    Graph pair = buildGraph({page(u"a"_s), page(u"b"_s)}, {});
    // The two nodes are level, half a unit apart and not linked. The 3 passed below is the
    // temperature, and 1e-9 leaves room for rounding.
    pair.nodes[1].x = pair.nodes[0].x + 0.5;
    pair.nodes[1].y = pair.nodes[0].y;
    stepPhysics(pair.nodes, pair.edges, 3);
    QVERIFY(std::hypot(pair.nodes[0].vx, pair.nodes[0].vy) <= 3 + 1e-9);
  }

  void hitTest() {
    Graph graph = buildGraph({page(u"a"_s), page(u"b"_s)}, {});
    graph.nodes[0].x = 100;
    graph.nodes[0].y = 100;
    graph.nodes[1].x = 110;
    graph.nodes[1].y = 100;
    // Both within reach: the earlier node wins, though the later is drawn on top.
    QCOMPARE(hitTestNode(graph.nodes, {108, 100}, 8), 0);
    QCOMPARE(hitTestNode(graph.nodes, {126, 100}, 8), 1);   // 16 from b: r 9 + 8 = 17
    QCOMPARE(hitTestNode(graph.nodes, {129, 100}, 8), -1);  // tap misses at 19
    // The distance to b is still 19, but the reach is now 9 + 12 = 21.
    QCOMPARE(hitTestNode(graph.nodes, {129, 100}, 12), 1);  // a long press reaches r + 12
  }

  void camera() {
    GraphCamera camera;
    const QSizeF view(800, 600);
    camera.initialize(view);
    QCOMPARE(camera.scale(), 0.8);
    QCOMPARE(camera.toView({kGraphCenter, kGraphCenter}), QPointF(400, 300));
    // Zoom keeps the viewport centre fixed; at the limits the buttons do nothing.
    const QPointF centre = camera.toSurface({400, 300});
    QVERIFY(camera.zoom(view, 1.3));
    QCOMPARE(camera.toSurface({400, 300}), centre);
    // zoom() returns false once the scale can't change any more, which ends the loop. The scale
    // must then be the limit itself, not the last full step before it.
    while (camera.zoom(view, 1.3)) {
    }
    QCOMPARE(camera.scale(), GraphCamera::kMaxScale);
    QVERIFY(!camera.zoom(view, 1.3));
    QVERIFY(camera.zoom(view, 1 / 1.3));
    while (camera.zoom(view, 1 / 1.3)) {
    }
    QCOMPARE(camera.scale(), GraphCamera::kMinScale);
    QVERIFY(!camera.zoomAt({10, 10}, 0.5));

    // A resize keeps the surface point in the middle of the viewport.
    camera.pan({37, -12});
    const QPointF middle = camera.toSurface({400, 300});
    camera.resize({1000, 500});
    // The middle of the view moves from (400, 300) to (500, 250) with the new size, and the same
    // surface point has to be found there, within rounding.
    QVERIFY(std::abs(camera.toSurface({500, 250}).x() - middle.x()) < 1e-6);
    QVERIFY(std::abs(camera.toSurface({500, 250}).y() - middle.y()) < 1e-6);
    // A second initialise does nothing; reset brings back 0.8 with the centre in the middle.
    camera.initialize({1000, 500});
    QCOMPARE(camera.scale(), GraphCamera::kMinScale);
    camera.reset({1000, 500});
    QCOMPARE(camera.scale(), 0.8);
    QCOMPARE(camera.toView({kGraphCenter, kGraphCenter}), QPointF(500, 250));
  }
};

QTEST_GUILESS_MAIN(TestKnowledgeBaseRules)

#include "tst_knowledge_base_rules.moc"
