/*
 * Checks the canvas scene model and the switch between the document and canvas forms of a page.
 * The reading tests parse short JSON literals into a CanvasScene and compare its fields, or the
 * exact text it writes back. The switching tests build an EditorDocument, run it through
 * CanvasMode::enterCanvas or exitCanvas, and look at the resulting blocks, cards and edges. The
 * helpers above the test class flatten a scene into one string, so that one comparison covers node
 * order, position and stacking. The slots share no state, as each builds its own scene.
 */
#include "document_fixtures.h"

#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/canvas_mode.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::fixtures;

namespace {

Json parse(const char* text) {
  return Json::parse(text);
}

// The node at this index must be a card: std::get throws for another node type, and the index
// itself is not checked.
const BlockNode& card(const CanvasScene& scene, int index) {
  return std::get<BlockNode>(scene.nodes[index]);
}

QString dump(const Json& value) {
  return QString::fromStdString(writeJson(value));
}

// A card is shown by the id of its block, not of its node, as id@y#z; other nodes show only their
// node id. A card and a shape give "A@0#z0 s1".
QString cards(const CanvasScene& scene) {
  QStringList parts;
  for (const CanvasNode& node : scene.nodes) {
    if (const auto* c = std::get_if<BlockNode>(&node)) {
      parts.append(c->block->id + u'@' + QString::number(c->y) + u"#z"_s + QString::number(c->z));
    } else {
      parts.append(nodeBase(node).id);
    }
  }
  return parts.join(u' ');
}

}  // namespace

class TestCanvas : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readingAScene() {
    const CanvasScene scene =
        CanvasScene::fromJson(parse(R"({"zoom":2,"offset":[10,20],"nodes":[],"edges":[]})"));
    QCOMPARE(scene.zoom, 2.0);
    QCOMPARE(scene.offset, QPointF(10.0, 20.0));
    QVERIFY(scene.isEmpty());
    // An offset needs both coordinates; with only one it falls back to the origin as a whole.
    QCOMPARE(CanvasScene::fromJson(parse(R"({"offset":[5]})")).offset, QPointF(0.0, 0.0));

    // An empty scene is not written into the document.
    const EditorDocument document({para(u"A"_s)}, 1, EditorMode::document, scene);
    QVERIFY(!BlockSerializer::serialize(document).contains(u"canvas"_s));
  }

  void nodeDefaultsAndUnknownKinds() {
    const CanvasScene scene = CanvasScene::fromJson(parse(
        R"({"nodes":[{"kind":"shape"},{"kind":"cloud","id":"x"},{"id":"y"},{"kind":"ink","id":"i","points":[1,2,3,4,5]}]})"));
    // The first node was stored without an id and gets a generated one, which can't be predicted,
    // so the comparison starts at the second.
    QCOMPARE(cards(scene).split(u' ').mid(1, 2), (QStringList{u"x"_s, u"y"_s}));
    QVERIFY(std::holds_alternative<UnknownNode>(scene.nodes[1]) &&
            std::holds_alternative<UnknownNode>(scene.nodes[2]));
    // Unknown kinds get the same default rectangle as known ones, so they still take up space on
    // the canvas.
    QCOMPARE(std::get<UnknownNode>(scene.nodes[2]).rect(), QRectF(0.0, 0.0, 320.0, 120.0));
    const auto& shape = std::get<ShapeNode>(scene.nodes[0]);
    QCOMPARE(shape.shape, ShapeKind::rectangle);
    QCOMPARE(shape.rect(), QRectF(0.0, 0.0, 320.0, 120.0));
    QCOMPARE(shape.z, 0);
    QVERIFY(shape.text.isEmpty() && !shape.colorValue && !shape.fillColorValue);
    // 36 characters is the length of a UUID written without braces.
    QCOMPARE(shape.id.size(), 36);
    const auto& ink = std::get<InkNode>(scene.nodes[3]);
    // Coordinates are read in pairs: of the five numbers, 1,2 and 3,4 make points and the unpaired
    // 5 is dropped.
    QCOMPARE(ink.points, (QList<QPointF>{QPointF(1, 2), QPointF(3, 4)}));
    QCOMPARE(ink.strokeWidth, 3.0);
    QCOMPARE(QString::fromStdString(writeJson(CanvasScene::nodeToJson(ink))),
             u"{\"id\":\"i\",\"x\":0.0,\"y\":0.0,\"w\":320.0,\"h\":120.0,\"z\":0,\"kind\":\"ink\","
             u"\"strokeWidth\":3.0,"
             "\"points\":[1.0,2.0,3.0,4.0]}"_s);
  }

  // Nodes of a kind this version does not know keep their place and every member they were stored with;
  // only a move, resize, restacking or recolouring made here is written over them.
  void unknownNodesAreWrittenBackAsRead() {
    const char* stored =
        R"({"nodes":[{"kind":"shape","id":"s","shape":"ellipse","text":""},)"
        R"({"kind":"hologram","id":"h","x":5,"y":6,"z":2,"color":7,"beam":{"hue":[1,2.5,"x"]}},)"
        R"({"kind":"ink","id":"i","points":[]}],"edges":[{"from":"s","to":"h","id":"e"}]})";
    CanvasScene scene = CanvasScene::fromJson(parse(stored));
    QCOMPARE(cards(scene), u"s h i"_s);
    const Json written = scene.toJson();
    // Comparing text rather than values also pins member order and number form: the stored 5 must
    // not come back as 5.0.
    QCOMPARE(dump(written["nodes"][1]), dump(parse(stored)["nodes"][1]));
    // Writing must be stable: a second read and write changes nothing more.
    QCOMPARE(dump(CanvasScene::fromJson(written).toJson()), dump(written));

    // x replaces a stored member, w was not stored and has to be added, and the reset colour must
    // vanish rather than turn into null. The remaining members, beam among them, stay as read.
    CanvasNodeBase& moved = nodeBase(scene.nodes[1]);
    moved.x = 40;
    moved.w = 90;
    moved.colorValue.reset();
    Json expected = parse(stored)["nodes"][1];
    expected["x"] = 40.0;
    expected["w"] = 90.0;
    expected.erase("color");
    QCOMPARE(dump(scene.toJson()["nodes"][1]), dump(expected));

    // Through a whole page and a switch back to the document, the node stays.
    const QString page =
        u"{\"version\":1,\"mode\":\"canvas\",\"blocks\":[],\"canvas\":"_s + dump(parse(stored)) + u'}';
    const EditorDocument document = *BlockSerializer::deserialize(page);
    // The page has no blocks, so the round trip puts one new card in front of the old nodes. That
    // is why the id list skips its first entry and the hologram is now at index 2.
    const EditorDocument back = CanvasMode::enterCanvas(CanvasMode::exitCanvas(document));
    QCOMPARE(cards(*back.canvas()).split(u' ').mid(1), (QStringList{u"s"_s, u"h"_s, u"i"_s}));
    QCOMPARE(dump(CanvasScene::nodeToJson(back.canvas()->nodes[2])), dump(parse(stored)["nodes"][1]));
  }

  // A node of an unknown kind stored without a string id is given one when read; an edge drawn to it must
  // still reach it after the page is saved and read again.
  void unknownNodeWithoutIdKeepsItsEdgesThroughAReload_data() {
    QTest::addColumn<QString>("node");
    QTest::newRow("no id") << u"{\"kind\":\"hologram\",\"x\":5}"_s;
    QTest::newRow("null id") << u"{\"id\":null,\"kind\":\"hologram\",\"x\":5}"_s;
  }
  void unknownNodeWithoutIdKeepsItsEdgesThroughAReload() {
    QFETCH(QString, node);
    const QString stored =
        u"{\"version\":1,\"mode\":\"canvas\",\"blocks\":[],\"canvas\":{\"nodes\":["
        u"{\"kind\":\"shape\",\"id\":\"s\"},"_s +
        node + u"]}}"_s;
    const EditorDocument read = *BlockSerializer::deserialize(stored);
    CanvasScene scene = *read.canvas();
    // This id exists only since the read, so saving has to write it into the node although the
    // stored JSON had none.
    const QString given = nodeBase(scene.nodes[1]).id;
    scene.edges.append(CanvasEdge(u"s"_s, given, u"e"_s));
    const QString saved = BlockSerializer::serialize(read.copyWith(std::nullopt, scene));

    // Checks the first save and one more load and save after it. If a load made up a fresh id
    // again, the edge would point at nothing.
    for (const QString& text : {saved, BlockSerializer::serialize(*BlockSerializer::deserialize(saved))}) {
      const CanvasScene again = *BlockSerializer::deserialize(text)->canvas();
      QCOMPARE(nodeBase(again.nodes[1]).id, given);
      QCOMPARE(again.edges.size(), 1);
      QCOMPARE(again.edges[0].to, given);
      QCOMPARE(std::get<UnknownNode>(again.nodes[1]).x, 5.0);
    }
  }

  void edges() {
    const CanvasEdge plain(u"a"_s, u"b"_s, u"e"_s);
    // Default anchors and the default arrow are written out, not left out.
    QCOMPARE(
        QString::fromStdString(writeJson(plain.toJson())),
        u"{\"id\":\"e\",\"from\":\"a\",\"to\":\"b\",\"fromAnchor\":\"auto\",\"toAnchor\":\"auto\",\"arrow\":\"end\"}"_s);
    // Unknown names and a value of the wrong type fall back to the defaults instead of failing the
    // read, and a missing end reads as an empty id.
    const CanvasEdge odd =
        CanvasEdge::fromJson(parse(R"({"from":"a","arrow":"sideways","fromAnchor":"middle","toAnchor":3})"));
    QCOMPARE(odd.arrow, EdgeArrow::end);
    QCOMPARE(odd.fromAnchor, EdgeAnchor::auto_);
    QCOMPARE(odd.toAnchor, EdgeAnchor::auto_);
    QCOMPARE(odd.to, QString());
  }

  void nodeGeometry() {
    const ShapeNode node(ShapeKind::diamond, 10, 20, 100, 40);
    // The centre is 10 + 100 / 2 = 60 across and 20 + 40 / 2 = 40 down.
    QCOMPARE(node.center(), QPointF(60, 40));
    QCOMPARE(node.rect().topLeft(), QPointF(10, 20));
    QCOMPARE(node.rect().bottomRight(), QPointF(110, 60));
  }

  void enterCanvasLaysOutNewCards() {
    const EditorDocument entered = CanvasMode::enterCanvas(docOf({u"A"_s, u"B"_s, u"C"_s}));
    QCOMPARE(entered.mode(), EditorMode::canvas);
    const CanvasScene& scene = *entered.canvas();
    // Cards are stacked in block order, each 140 high with a gap of 24, which gives 0, 164 and
    // 328.
    QCOMPARE(cards(scene), u"A@0#z0 B@164#z1 C@328#z2"_s);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(card(scene, i).x, 0.0);
      QCOMPARE(card(scene, i).w, 400.0);
      QCOMPARE(card(scene, i).h, 140.0);
      QVERIFY(!card(scene, i).colorValue);
    }
    QCOMPARE(scene.zoom, 1.0);
    QCOMPARE(scene.offset, QPointF());
    QVERIFY(scene.edges.isEmpty());
    // Entering a page that is already a canvas must not lay it out again.
    QVERIFY(CanvasMode::enterCanvas(entered).isSameAs(entered));
  }

  void enterCanvasReusesOldPlaces() {
    CanvasScene old;
    old.zoom = 0.5;
    old.offset = QPointF(3, 4);
    // B has a card with its own place, size and colour; the second card belongs to a block the
    // document no longer has.
    old.nodes = {BlockNode(para(u"B"_s), 70, 500, 300, 200, u"nB"_s, 9, 0xFF112233),
                 BlockNode(para(u"gone"_s), 0, 0, 10, 10, u"nGone"_s),
                 ShapeNode(ShapeKind::sticky, 1, 2, 3, 4, u"s1"_s),
                 ShapeNode(ShapeKind::ellipse, 1, 2, 3, 4, u"s2"_s)};
    old.edges = {CanvasEdge(u"nB"_s, u"s1"_s, u"keep"_s), CanvasEdge(u"nGone"_s, u"s1"_s, u"drop"_s),
                 CanvasEdge(u"s1"_s, u"s2"_s, u"shapes"_s)};
    // The card holds an old copy of B; the document's current B must be used.
    const BlockPtr currentB = para(u"B"_s);
    const EditorDocument document({para(u"A"_s), currentB, para(u"C"_s)}, 1, EditorMode::document, old);
    const CanvasScene scene = *CanvasMode::enterCanvas(document).canvas();
    // A starts at 0, B keeps its 500, and C goes below B's bottom edge: 500 + 200 + 24 = 724.
    // Stacking is renumbered in block order, so B's 9 becomes 1. The shapes follow the cards, and
    // the card of the lost block is gone.
    QCOMPARE(cards(scene), u"A@0#z0 B@500#z1 C@724#z2 s1 s2"_s);
    QCOMPARE(card(scene, 1).id, u"nB"_s);
    QCOMPARE(card(scene, 1).x, 70.0);
    QCOMPARE(card(scene, 1).colorValue, 0xFF112233);
    // Compared by pointer, because the old copy has the same id and text and would pass a
    // comparison by content.
    QCOMPARE(card(scene, 1).block.get(), currentB.get());
    QStringList edgeIds;
    for (const CanvasEdge& edge : scene.edges) {
      edgeIds.append(edge.id);
    }
    // An edge lives only while both its ends do, so the one from the removed card goes with it.
    QCOMPARE(edgeIds, (QStringList{u"keep"_s, u"shapes"_s}));
    QCOMPARE(scene.zoom, 0.5);
    QCOMPARE(scene.offset, QPointF(3, 4));
  }

  void exitCanvas() {
    CanvasScene scene;
    scene.nodes = {BlockNode(para(u"low"_s), 0, 300, 1, 1),
                   ShapeNode(ShapeKind::rectangle, 0, 0, 1, 1, u"s"_s),
                   BlockNode(para(u"right"_s), 50, 100, 1, 1), BlockNode(para(u"left"_s), 10, 100, 1, 1)};
    // The page's own block x is not on the canvas, so leaving must replace it with the blocks of
    // the cards.
    const EditorDocument canvasPage({para(u"x"_s)}, 1, EditorMode::canvas, scene);
    const EditorDocument exited = CanvasMode::exitCanvas(canvasPage);
    // Blocks are ordered by y first and then by x: left and right share y 100 and are split by 10
    // and 50, while low at 300 comes last despite its x of 0.
    QCOMPARE(outline(exited), u"left, right, low"_s);
    QCOMPARE(exited.mode(), EditorMode::document);
    // The scene stays with the document, so a later enterCanvas can reuse the places.
    QCOMPARE(exited.canvas()->nodes.size(), 4);
    QVERIFY(CanvasMode::exitCanvas(exited).isSameAs(exited));
  }

  void shapesOnlyRoundTrip() {
    CanvasScene scene;
    scene.nodes = {ShapeNode(ShapeKind::rectangle, 0, 0, 1, 1, u"s"_s),
                   InkNode({QPointF(1, 1)}, 5, 5, 1, 1, u"i"_s)};
    const EditorDocument exited =
        CanvasMode::exitCanvas(EditorDocument({para(u"x"_s)}, 1, EditorMode::canvas, scene));
    // Without cards there is nothing to make blocks from, yet the document still gets one block,
    // with no text, instead of none.
    QCOMPARE(exited.blocks().size(), 1);
    QCOMPARE(outline(exited), QString());
    const CanvasScene again = *CanvasMode::enterCanvas(exited).canvas();
    // That block gets a card of its own, placed before the shape and the ink, which keep their
    // order.
    QCOMPARE(again.nodes.size(), 3);
    QCOMPARE(card(again, 0).block.get(), exited.blocks()[0].get());
    QCOMPARE(QPointF(card(again, 0).x, card(again, 0).y), QPointF(0, 0));
    QCOMPARE(nodeBase(again.nodes[1]).id, u"s"_s);
    QCOMPARE(nodeBase(again.nodes[2]).id, u"i"_s);
  }
};

QTEST_GUILESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
