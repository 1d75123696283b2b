/*
 * Checks canvas editing and canvas geometry without opening a window. Editing tests build an
 * opening document, hand it to a controller through a fixture, then compare the scene, the number
 * of texts sent out and the undo state after each call. Geometry tests pass literal scenes,
 * cameras and points straight to free functions and compare the results with numbers worked out by
 * hand. Table-driven slots take their rows from the slot of the same name ending in _data. No
 * state is shared between slots, since each builds what it needs locally.
 */
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/models/unknown_block.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/canvas_geometry.h"
#include "shared/widgets/pinch_zoom.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Leaves zoom and offset at the scene's defaults, zoom 1 and offset (0, 0), which the camera tests
// rely on when they expect that same camera to count as no change.
EditorDocument canvasDocument(QList<CanvasNode> nodes = {}, QList<CanvasEdge> edges = {}) {
  CanvasScene scene;
  scene.nodes = std::move(nodes);
  scene.edges = std::move(edges);
  return EditorDocument({}, 1, EditorMode::canvas, std::move(scene));
}

// The z argument comes before the size here, but after the id in the ShapeNode constructor. Nodes
// placed in an opening document keep the z given here, 0 by default; a node passed to addNode gets
// a new one.
ShapeNode shape(const QString& id, double x = 0, double y = 0, qint64 z = 0, double w = 100, double h = 100) {
  return ShapeNode(ShapeKind::rectangle, x, y, w, h, id, z);
}

// A controller with its content out recorded.
struct Fixture {
  // The callbacks capture this, so a fixture must stay where it was built: a copied or moved one
  // would still record into the old object. onChanged is attached only after the controller
  // exists, so notified counts from the first call a test makes.
  explicit Fixture(EditorDocument document = canvasDocument())
      : controller(std::move(document), [this](const QString& text) { sent.append(text); }) {
    controller.onChanged = [this] { ++notified; };
  }
  // Gives id@z in list order, so one comparison covers which nodes exist, their stacking values
  // and that the list was not reordered.
  QStringList ids() const {
    QStringList out;
    for (const CanvasNode& node : controller.scene().nodes) {
      out.append(nodeBase(node).id + u'@' + QString::number(nodeBase(node).z));
    }
    return out;
  }
  // Gives from>to in list order; a>b and b>a are therefore different entries.
  QStringList edges() const {
    QStringList out;
    for (const CanvasEdge& edge : controller.scene().edges) {
      out.append(edge.from + u'>' + edge.to);
    }
    return out;
  }
  // Returns (-1, -1) for an id not in the scene, so a test should not place a node at that point
  // and expect to tell the two cases apart.
  QPointF position(const QString& id) const {
    const CanvasNode* node = nodeById(controller.scene(), id);
    return node ? QPointF(nodeBase(*node).x, nodeBase(*node).y) : QPointF(-1, -1);
  }
  // Declared before the controller so that it is built first and destroyed last; the controller's
  // callback writes into it.
  QStringList sent;
  int notified = 0;
  CanvasController controller;
};

}  // namespace

class TestKnowledgeCanvas : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void newControllerHasNoHistoryAndSendsNothing() {
    Fixture f;
    QVERIFY(!f.controller.canUndo());
    QVERIFY(!f.controller.canRedo());
    // Undo and redo at the ends of the history must do nothing at all: no text sent and no change
    // notification.
    f.controller.undo();
    f.controller.redo();
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.notified, 0);
  }

  void addUndoRedo() {
    Fixture f;
    // Taken before any edit, so that the text sent by undo can be compared with it; undo must
    // restore the whole document, not just the node list.
    const QString opening = BlockSerializer::serialize(f.controller.document());
    f.controller.addNode(shape(u"a"_s));
    QCOMPARE(f.ids(), QStringList{u"a@1"_s});
    QVERIFY(f.controller.canUndo());
    QCOMPARE(f.sent.size(), 1);
    f.controller.undo();
    QCOMPARE(f.ids(), QStringList{});
    QCOMPARE(f.sent.last(), opening);
    QVERIFY(f.controller.canRedo());
    f.controller.redo();
    QCOMPARE(f.ids(), QStringList{u"a@1"_s});
    // The add, the undo and the redo each send one text, because moving through the history
    // changes the content as much as an edit does.
    QCOMPARE(f.sent.size(), 3);
    // A recorded change after an undo drops the redo steps.
    f.controller.undo();
    f.controller.addNode(shape(u"b"_s));
    QVERIFY(!f.controller.canRedo());
  }

  void zRules_data() {
    QTest::addColumn<QList<qint64>>("existing");
    QTest::addColumn<qint64>("added");
    QTest::newRow("empty scene") << QList<qint64>{} << qint64(1);
    // The new z is one above the greatest existing z, but never below 1: with -5 and -2 the result
    // is 1, not -1.
    QTest::newRow("all negative") << QList<qint64>{-5, -2} << qint64(1);
    QTest::newRow("greatest plus one") << QList<qint64>{3, 7, 2} << qint64(8);
  }
  void zRules() {
    QFETCH(QList<qint64>, existing);
    QFETCH(qint64, added);
    QList<CanvasNode> nodes;
    for (qint64 z : existing) {
      nodes.append(shape(u"n"_s + QString::number(nodes.size()), 0, 0, z));
    }
    Fixture f(canvasDocument(nodes));
    // The z of 99 passed in must be ignored; with 3, 7 and 2 present the node gets 8.
    f.controller.addNode(shape(u"new"_s, 0, 0, 99));
    QCOMPARE(nodeBase(f.controller.scene().nodes.last()).z, added);
    // Bringing the first node to the front keeps the list's order.
    f.controller.bringToFront(u"new"_s);
    QCOMPARE(nodeBase(f.controller.scene().nodes.last()).z, added + 1);
    QCOMPARE(nodeBase(f.controller.scene().nodes.last()).id, u"new"_s);
  }

  // The opening document counts as a snapshot too, so 60 adds make 61, of which the oldest 11 are
  // dropped. The oldest one left holds 11 nodes, and getting from the newest of 50 to it takes 49
  // undos.
  void historyKeepsFiftySnapshots() {
    Fixture f;
    for (int i = 0; i < 60; ++i) {
      f.controller.addNode(shape(u"n"_s + QString::number(i)));
    }
    QCOMPARE(f.controller.undoDepth(), CanvasController::kHistoryLimit);
    int steps = 0;
    while (f.controller.canUndo()) {
      f.controller.undo();
      ++steps;
    }
    QCOMPARE(steps, 49);
    QCOMPARE(f.controller.scene().nodes.size(), 11);  // the opening and ten more steps fell off
  }

  void resizeIsOneStepSentOnceAtTheEnd() {
    Fixture f(canvasDocument({shape(u"a"_s)}));
    // Between begin and end, geometry changes reach the scene and notify at once, so the view can
    // follow the pointer, but nothing is sent or recorded until the end. Five moves thus become
    // one text and one undo step.
    f.controller.beginInteraction();
    for (int i = 1; i <= 5; ++i) {
      f.controller.setGeometry(u"a"_s, 0, 0, 100 + i, 100 + i);
    }
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.notified, 5);
    f.controller.endInteraction();
    QCOMPARE(f.sent.size(), 1);
    QCOMPARE(nodeBase(f.controller.scene().nodes.first()).w, 105.0);
    f.controller.undo();
    QCOMPARE(nodeBase(f.controller.scene().nodes.first()).w, 100.0);
    QVERIFY(!f.controller.canUndo());
  }

  // Raising the node happens before the interaction begins and is recorded as its own step. The
  // first undo therefore returns only the position, leaving a at z 3, and the second returns z to
  // 1.
  void dragIsTwoSteps() {
    Fixture f(canvasDocument({shape(u"a"_s, 0, 0, 1), shape(u"b"_s, 0, 0, 2)}));
    f.controller.bringToFront(u"a"_s);
    f.controller.beginInteraction();
    f.controller.setGeometry(u"a"_s, 10, 10);
    f.controller.setGeometry(u"a"_s, 30, 40);
    f.controller.endInteraction();
    QCOMPARE(f.position(u"a"_s), QPointF(30, 40));
    f.controller.undo();
    QCOMPARE(f.position(u"a"_s), QPointF(0, 0));
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    QCOMPARE(f.ids(), (QStringList{u"a@3"_s, u"b@2"_s}));
    f.controller.undo();
    QCOMPARE(f.ids(), (QStringList{u"a@1"_s, u"b@2"_s}));
  }

  void edgesRefusedAndRemovedWithTheirNode() {
    Fixture f(canvasDocument({shape(u"a"_s), shape(u"b"_s), shape(u"c"_s)}));
    // An edge from a node to itself and a second edge in the same direction are refused before
    // anything is sent, so the count stays at 1 after these three calls. The opposite direction is
    // a separate edge and is accepted.
    f.controller.addEdge(CanvasEdge(u"a"_s, u"a"_s));
    QVERIFY(f.sent.isEmpty());
    f.controller.addEdge(CanvasEdge(u"a"_s, u"b"_s));
    f.controller.addEdge(CanvasEdge(u"a"_s, u"b"_s));
    QCOMPARE(f.sent.size(), 1);
    f.controller.addEdge(CanvasEdge(u"b"_s, u"a"_s));
    f.controller.addEdge(CanvasEdge(u"b"_s, u"c"_s));
    QCOMPARE(f.edges(), (QStringList{u"a>b"_s, u"b>a"_s, u"b>c"_s}));
    // Removing a node also removes the edges that start or end at it, in the same step, so a
    // single undo brings back the node together with both of its edges, in their old order.
    f.controller.removeNode(u"a"_s);
    QCOMPARE(f.edges(), QStringList{u"b>c"_s});
    QCOMPARE(f.ids(), (QStringList{u"b@0"_s, u"c@0"_s}));
    f.controller.undo();
    QCOMPARE(f.edges(), (QStringList{u"a>b"_s, u"b>a"_s, u"b>c"_s}));
    QCOMPARE(f.controller.scene().nodes.size(), 3);
    // An id that matches nothing changes nothing, but still goes out.
    const int sent = int(f.sent.size());
    f.controller.updateNode(u"missing"_s, [](const CanvasNode& n) { return withGeometry(n, 5, 5); });
    QCOMPARE(f.sent.size(), sent + 1);
    QCOMPARE(f.controller.scene().nodes.size(), 3);
  }

  void cameraIsNeverAStep() {
    Fixture f(canvasDocument({shape(u"a"_s)}));
    // Equals the camera the scene already has, so nothing is sent.
    f.controller.setCamera(QPointF(0, 0), 1.0);
    QVERIFY(f.sent.isEmpty());
    // A camera change is sent so that it is stored, but makes no undo step by itself. It is
    // recorded only when the next content change comes, as a snapshot placed ahead of that change.
    f.controller.setCamera(QPointF(50, 20), 2.0);
    QCOMPARE(f.sent.size(), 1);
    QVERIFY(!f.controller.canUndo());
    f.controller.addNode(shape(u"b"_s));
    // The camera's snapshot, then the node's: the first undo changes only zoom and offset.
    f.controller.undo();
    QCOMPARE(f.controller.scene().nodes.size(), 1);
    QCOMPARE(f.controller.scene().zoom, 2.0);
    f.controller.undo();
    QCOMPARE(f.controller.scene().zoom, 1.0);
    QCOMPARE(f.controller.scene().nodes.size(), 1);
  }

  void endWithoutBeginSnapshotsAndSends() {
    Fixture f(canvasDocument({shape(u"a"_s)}));
    // Nothing has changed since the opening snapshot, so the text is sent but no undo step
    // appears.
    f.controller.endInteraction();
    QCOMPARE(f.sent.size(), 1);
    QVERIFY(!f.controller.canUndo());
    // The camera change is still unrecorded here; ending the interaction turns it into a snapshot,
    // which is why undo becomes possible.
    f.controller.setCamera(QPointF(1, 1), 1.5);
    f.controller.endInteraction();
    QVERIFY(f.controller.canUndo());
  }

  void documentWithoutSceneReadsEmpty() {
    // Reading the scene must not create one: the controller answers with default values while the
    // document still has none, and the first edit puts a scene into it.
    Fixture f(EditorDocument({}, 1, EditorMode::canvas));
    QCOMPARE(f.controller.scene().zoom, 1.0);
    QCOMPARE(f.controller.scene().offset, QPointF());
    QVERIFY(!f.controller.document().canvas().has_value());
    f.controller.addNode(shape(u"a"_s));
    QVERIFY(f.controller.document().canvas().has_value());
  }

  // Content from another device replaces the document; the camera and the history stay.
  void adoptsForeignContent() {
    Fixture f(canvasDocument({shape(u"a"_s)}));
    f.controller.setCamera(QPointF(10, 10), 2.0);
    f.controller.addNode(shape(u"b"_s));
    const int sent = int(f.sent.size());
    // Adopted content is not sent back out, and the camera stays at zoom 2 instead of taking the
    // arriving scene's zoom. One undo returns to the nodes that were there before the arrival.
    f.controller.adoptDocument(canvasDocument({shape(u"x"_s, 5, 5, 4)}));
    QCOMPARE(f.ids(), QStringList{u"x@4"_s});
    QCOMPARE(f.controller.scene().zoom, 2.0);
    QCOMPARE(f.sent.size(), sent);
    f.controller.undo();
    QCOMPARE(f.ids(), (QStringList{u"a@0"_s, u"b@1"_s}));
    // A document-mode page arriving is laid out as cards.
    f.controller.adoptDocument(EditorDocument({std::make_shared<const TextBlock>(u"Hi"_s)}));
    QCOMPARE(f.controller.document().mode(), EditorMode::canvas);
    QCOMPARE(f.controller.scene().nodes.size(), 1);
  }

  // Late echoes of the canvas's own hand-outs, also older ones, are recognised; other content is not.
  void echoes() {
    CanvasEchoes echoes;
    echoes.sent(u"A"_s);
    echoes.sent(u"B"_s);
    echoes.sent(u"C"_s);
    QVERIFY(echoes.isEcho(u"B"_s));
    QVERIFY(!echoes.isEcho(u"A"_s));  // older than an echo already seen
    QVERIFY(!echoes.isEcho(u"X"_s));
    QVERIFY(echoes.isEcho(u"C"_s));
    QVERIFY(!echoes.isEcho(u"C"_s));
  }

  void camera_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("expected");
    QTest::newRow("in") << 1.0 << 1.2 << 1.2;
    QTest::newRow("in at 4") << 4.0 << 1.2 << 4.0;
    QTest::newRow("out at 0.2") << 0.2 << 1 / 1.2 << 0.2;
    QTest::newRow("out near floor") << 0.22 << 1 / 1.2 << 0.2;
  }
  // The surface point under the centre must stay under it even when the zoom is cut off at a
  // limit. In the first row, (400, 300) lies over surface point (530, 260), and zooming to 1.2
  // must move the translation from (-130, 40) to (-236, -12) to keep it there.
  void camera() {
    QFETCH(double, zoom);
    QFETCH(double, factor);
    QFETCH(double, expected);
    const CanvasCamera camera{zoom, QPointF(-130, 40)};
    const QPointF centre(400, 300);
    const QPointF before = camera.toSurface(centre);
    const CanvasCamera next = camera.zoomedAbout(centre, factor);
    QCOMPARE(next.zoom, expected);
    QVERIFY(QLineF(next.toSurface(centre), before).length() < 1e-9);
    QVERIFY(QLineF(next.toView(before), centre).length() < 1e-9);
  }

  // A pinch run update by update through the canvas's camera, each about a centroid that moves: the zoom
  // follows the gesture's scale since the start, within the limits, and the surface point under each
  // centroid stays under it.
  void pinch_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<double>("expected");
    QTest::newRow("spread") << 1.0 << QList<double>{1.1, 1.5, 2.0} << 2.0;
    QTest::newRow("pinch in") << 2.0 << QList<double>{0.8, 0.5} << 1.0;
    QTest::newRow("stops at 4") << 1.0 << QList<double>{3.0, 5.0} << 4.0;
    // The limit applies to the zoom, not to the gesture: from 2, scale 3 would give 6 and stops at
    // 4, yet scale 1 returns to exactly 2. Accumulating the cut-off zoom instead would lose the
    // way back.
    QTest::newRow("past 4 and back") << 2.0 << QList<double>{3.0, 2.0, 1.0} << 2.0;
    QTest::newRow("past 0.2 and back") << 0.5 << QList<double>{0.2, 0.1, 1.0} << 0.5;
    // Scales that are zero, negative or not finite leave the zoom as it was.
    QTest::newRow("scale 0 keeps") << 1.5 << QList<double>{0.0} << 1.5;
    QTest::newRow("negative keeps") << 1.5 << QList<double>{-2.0} << 1.5;
    QTest::newRow("not a number keeps") << 1.5 << QList<double>{qQNaN()} << 1.5;
    QTest::newRow("infinite keeps") << 1.5 << QList<double>{qInf()} << 1.5;
  }
  void pinch() {
    QFETCH(double, start);
    QFETCH(QList<double>, scales);
    QFETCH(double, expected);
    CanvasCamera camera{start, QPointF(-130, 40)};
    PinchZoom pinch(CanvasCamera::kMinZoom, CanvasCamera::kMaxZoom);
    pinch.begin(camera.zoom);
    QPointF centroid(300, 200);
    for (const double scale : scales) {
      centroid += QPointF(7, -3);
      const QPointF under = camera.toSurface(centroid);
      // The scale is measured from the start of the gesture, while zoomedAbout multiplies the
      // current zoom, so factor converts one into the other. Scales 1.1, 1.5 and 2.0 end at zoom
      // 2; multiplying them together would give 3.3.
      camera = camera.zoomedAbout(centroid, pinch.factor(camera.zoom, scale));
      QVERIFY(QLineF(camera.toView(under), centroid).length() < 1e-9);
    }
    QVERIFY(std::abs(camera.zoom - expected) < 1e-12);
  }

  void storedCameraIsBroughtIntoRange_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("zoom");
    QTest::newRow("normal") << 1.5 << 1.5;
    QTest::newRow("too far out") << 0.01 << 0.2;
    QTest::newRow("too far in") << 50.0 << 4.0;
    // A finite positive zoom is clamped to 0.2 to 4, but a value that cannot be a zoom falls back
    // to 1 rather than to the nearest limit.
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("negative") << -2.0 << 1.0;
    QTest::newRow("not a number") << qQNaN() << 1.0;
    QTest::newRow("infinite") << qInf() << 1.0;
  }
  void storedCameraIsBroughtIntoRange() {
    QFETCH(double, stored);
    QFETCH(double, zoom);
    CanvasScene scene;
    scene.zoom = stored;
    // Each coordinate is repaired on its own: the NaN in y becomes 0 while x keeps its value,
    // negated because the translation is the offset with its sign turned.
    scene.offset = QPointF(20, qQNaN());
    const CanvasCamera camera = CanvasCamera::fromScene(scene);
    QCOMPARE(camera.zoom, zoom);
    QCOMPARE(camera.translation, QPointF(-20, 0));
    // A stored point p shows at zoom * p - offset.
    CanvasScene plain;
    plain.zoom = 2;
    plain.offset = QPointF(100, 50);
    QCOMPARE(CanvasCamera::fromScene(plain).toView(QPointF(10, 10)), QPointF(-80, -30));
  }

  void hitTest() {
    CanvasScene scene;
    // At (60, 60) three nodes overlap. The two with z 9 beat the one with z 5, and between equal z
    // the later in the list wins, as it would be drawn on top. Left and top edges count as inside.
    scene.nodes = {shape(u"back"_s, 0, 0, 5), shape(u"front"_s, 50, 50, 9), shape(u"tie"_s, 50, 50, 9),
                   shape(u"negative"_s, -300, -300, 1)};
    QCOMPARE(nodeAt(scene, QPointF(10, 10)), std::optional<QString>(u"back"_s));
    QCOMPARE(nodeAt(scene, QPointF(60, 60)), std::optional<QString>(u"tie"_s));
    QCOMPARE(nodeAt(scene, QPointF(0, 0)), std::optional<QString>(u"back"_s));
    QCOMPARE(nodeAt(scene, QPointF(150, 150)), std::nullopt);  // right and bottom edges are outside
    QCOMPARE(nodeAt(scene, QPointF(-250, -250)), std::optional<QString>(u"negative"_s));
  }

  void ink() {
    // One point makes no stroke, so no node is created.
    QVERIFY(!inkFromStroke({QPointF(5, 5)}).has_value());
    const std::optional<InkNode> line = inkFromStroke({QPointF(10, 20), QPointF(40, 20), QPointF(70, 20)});
    QVERIFY(line.has_value());
    // A level stroke has a box of height 0, which is raised to 1. The points are stored relative
    // to the box's corner, so (40, 20) becomes (30, 0).
    QCOMPARE(QRectF(line->x, line->y, line->w, line->h), QRectF(10, 20, 60, 1));
    QCOMPARE(line->points, (QList<QPointF>{QPointF(0, 0), QPointF(30, 0), QPointF(60, 0)}));
    QCOMPARE(line->strokeWidth, 3.0);
    // Each side grows by the delta and then stops at 48 separately: 1 + 3 gives 4 and becomes 48,
    // while 60 + 2 stays 62.
    QCOMPARE(resizedBy(QSizeF(60, 1), QPointF(2, 3)), QSizeF(62, 48));
    QCOMPARE(resizedBy(QSizeF(100, 100), QPointF(-90, -10)), QSizeF(48, 90));
  }

  void newNodesAreCentred() {
    const BlockNode card = newTextCard(QPointF(500, 300));
    QCOMPARE(card.rect(), QRectF(300, 230, 400, 140));
    QVERIFY(blockAs<TextBlock>(card.block) != nullptr);
    const ShapeNode sticky = newShape(ShapeKind::sticky, QPointF(500, 300));
    QCOMPARE(sticky.rect(), QRectF(410, 240, 180, 120));
    QVERIFY(!sticky.colorValue && !sticky.fillColorValue && sticky.text.isEmpty());
  }

  void borderPoints_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("right") << QRectF(0, 0, 100, 50) << QPointF(300, 25) << QPointF(100, 25);
    QTest::newRow("above") << QRectF(0, 0, 100, 50) << QPointF(50, -200) << QPointF(50, 0);
    QTest::newRow("corner diagonal") << QRectF(0, 0, 100, 100) << QPointF(150, 150) << QPointF(100, 100);
    // The line runs from the rectangle's centre (50, 25) by (20, 100) towards the target. It meets
    // the bottom edge after a quarter of the way, 25 of 100, which gives x = 50 + 5 = 55.
    QTest::newRow("steep") << QRectF(0, 0, 100, 50) << QPointF(70, 125) << QPointF(55, 50);
    // With the target on the centre there is no direction to follow, so the centre itself comes
    // back instead of a division by zero.
    QTest::newRow("same centre") << QRectF(0, 0, 100, 50) << QPointF(50, 25) << QPointF(50, 25);
  }
  void borderPoints() {
    QFETCH(QRectF, rect);
    QFETCH(QPointF, target);
    QFETCH(QPointF, expected);
    QCOMPARE(borderPoint(rect, target), expected);
  }

  void edgesSkipMissingNodes() {
    CanvasScene scene;
    scene.nodes = {shape(u"a"_s, 0, 0), shape(u"b"_s, 300, 0)};
    // An edge whose node is gone is left out of the drawing rather than drawn to a made-up point.
    // The remaining line joins the facing borders, x 100 and x 300, not the centres.
    scene.edges = {CanvasEdge(u"a"_s, u"b"_s), CanvasEdge(u"a"_s, u"gone"_s)};
    const QList<EdgeLine> lines = edgeLines(scene);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().start, QPointF(100, 50));
    QCOMPARE(lines.first().end, QPointF(300, 50));
  }

  void dashes() {
    QCOMPARE(dashSegments(QPointF(0, 0), QPointF(0, 0)).size(), 0);
    QCOMPARE(dashSegments(QPointF(0, 0), QPointF(5, 0)), QList<QLineF>{QLineF(0, 0, 5, 0)});
    // Dashes are 7 long with gaps of 5, so they start at 0, 12 and 24; the last would reach 31 and
    // is cut at the line's end, 30.
    QCOMPARE(dashSegments(QPointF(0, 0), QPointF(30, 0)),
             (QList<QLineF>{QLineF(0, 0, 7, 0), QLineF(12, 0, 19, 0), QLineF(24, 0, 30, 0)}));
    // The tip comes first, then two points 11 back from it, turned 0.5 radians to either side of
    // the line. Their order is fixed by the signs checked below.
    const std::array<QPointF, 3> head = arrowHead(QPointF(0, 0), QPointF(100, 0));
    QCOMPARE(head[0], QPointF(100, 0));
    QVERIFY(qAbs(head[1].x() - (100 - 11 * std::cos(0.5))) < 1e-9);
    QVERIFY(qAbs(head[1].y() - 11 * std::sin(0.5)) < 1e-9);
    QVERIFY(qAbs(head[2].y() + 11 * std::sin(0.5)) < 1e-9);
  }

  void grid_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("visible");
    // Spacing follows the zoom at 32 per unit, while the radius is held between 0.8 and 2. Spacing
    // 6.4 is too dense to show and 8 is shown.
    QTest::newRow("0.2") << 0.2 << 6.4 << 0.8 << false;
    QTest::newRow("0.25") << 0.25 << 8.0 << 0.8 << true;
    QTest::newRow("1") << 1.0 << 32.0 << 1.2 << true;
    QTest::newRow("4") << 4.0 << 128.0 << 2.0 << true;
  }
  void grid() {
    QFETCH(double, zoom);
    QFETCH(double, spacing);
    QFETCH(double, radius);
    QFETCH(bool, visible);
    const GridDots dots = gridDots(CanvasCamera{zoom, QPointF(-45, 70)});
    QVERIFY(qFuzzyCompare(dots.spacing, spacing));
    QVERIFY(qFuzzyCompare(dots.radius, radius));
    QCOMPARE(dots.visible(), visible);
    if (visible) {
      // The first dot lies at or just before the view's corner, less than one spacing away, so
      // drawing from it leaves no empty strip at the left or top.
      QVERIFY(dots.origin.x() <= 0 && dots.origin.x() > -spacing);
      QVERIFY(dots.origin.y() <= 0 && dots.origin.y() > -spacing);
    }
    // The translation is wrapped by the spacing of 32: 40 leaves 8, which moves back to -24, and
    // -8 is already in range.
    QCOMPARE(gridDots(CanvasCamera{1.0, QPointF(40, -8)}).origin, QPointF(-24, -8));
  }

  void previews_data() {
    QTest::addColumn<BlockPtr>("block");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    const auto table = [](int rows, int columns) {
      QList<QStringList> cells(rows, QStringList(columns));
      return std::make_shared<const TableBlock>(cells, QList<double>(columns, 160.0));
    };
    const auto database = [](int rows) {
      DatabaseBlock::Fields fields;
      for (int i = 0; i < rows; ++i) {
        fields.rows.append(std::make_shared<const DbRow>());
      }
      return std::make_shared<const DatabaseBlock>(std::move(fields));
    };
    const auto image = [](int bytes) {
      return std::make_shared<const ImageBlock>(QString(),
                                                QString::fromLatin1(QByteArray(bytes, 'x').toBase64()));
    };
    // The explicit BlockPtr is required: the test framework checks that a value's type equals the
    // column's, and a pointer to a concrete block is a different type.
    QTest::newRow("table 3x2") << BlockPtr(table(3, 2)) << u"Table 3×2"_s << u"Таблица 3×2"_s;
    QTest::newRow("table empty") << BlockPtr(table(0, 0)) << u"Table 0×0"_s << u"Таблица 0×0"_s;
    QTest::newRow("db 0") << BlockPtr(database(0)) << u"Database (0 rows)"_s << u"База данных (0 строк)"_s;
    QTest::newRow("db 1") << BlockPtr(database(1)) << u"Database (1 row)"_s << u"База данных (1 строка)"_s;
    // Russian needs three plural forms, so 1, 3 and 5 rows each check a different ending, and 0
    // shares the form of 5.
    QTest::newRow("db 3") << BlockPtr(database(3)) << u"Database (3 rows)"_s << u"База данных (3 строки)"_s;
    QTest::newRow("db 5") << BlockPtr(database(5)) << u"Database (5 rows)"_s << u"База данных (5 строк)"_s;
    QTest::newRow("image 100") << BlockPtr(image(100)) << u"Image (0 KB)"_s << u"Изображение (0 КБ)"_s;
    // The size is that of the decoded bytes, not of the base64 text, rounded to whole kilobytes:
    // 1536 is 1.5 and shows as 2, while 100 shows as 0.
    QTest::newRow("image 1536") << BlockPtr(image(1536)) << u"Image (2 KB)"_s << u"Изображение (2 КБ)"_s;
    QTest::newRow("image bad data") << BlockPtr(
                                           std::make_shared<const ImageBlock>(QString(), u"@@not base64@@"_s))
                                    << u"Image (0 KB)"_s << u"Изображение (0 КБ)"_s;
    // With a hash but no embedded data there are no bytes to measure, so the size is left out
    // instead of shown as 0.
    QTest::newRow("image attachment") << BlockPtr(std::make_shared<const ImageBlock>(u"hash"_s, QString()))
                                      << u"Image"_s << u"Изображение"_s;
    // The callout's own text takes precedence over the variant's name and is not translated, so
    // both languages expect the same words.
    QTest::newRow("callout text") << BlockPtr(std::make_shared<const CalloutBlock>(CalloutVariant::error,
                                                                                   u"Hot"_s))
                                  << u"Hot"_s << u"Hot"_s;
    QTest::newRow("callout warning") << BlockPtr(
                                            std::make_shared<const CalloutBlock>(CalloutVariant::warning))
                                     << u"Warning block"_s << u"Блок предупреждения"_s;
    QTest::newRow("code") << BlockPtr(std::make_shared<const CodeBlock>(u"x"_s, u"cpp"_s)) << u"Code (cpp)"_s
                          << u"Код (cpp)"_s;
    QTest::newRow("code plain") << BlockPtr(std::make_shared<const CodeBlock>()) << u"Code block"_s
                                << u"Блок кода"_s;
    QTest::newRow("toggle") << BlockPtr(ToggleBlock::empty()) << u"Toggle list"_s
                            << u"Список-переключатель"_s;
    QTest::newRow("columns") << BlockPtr(ColumnContainerBlock::fromTwoBlocks(
                                    std::make_shared<const TextBlock>(u"a"_s),
                                    std::make_shared<const TextBlock>(u"b"_s)))
                             << u"Columns (2)"_s << u"Колонки (2)"_s;
  }
  void previews() {
    QFETCH(BlockPtr, block);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QCOMPARE(blockPreview(*block, false).text, english);
    QCOMPARE(blockPreview(*block, true).text, russian);
  }
};

// Starts a core application only, without a GUI one, so the code tested here must not come to need
// fonts, pixmaps or a screen. The moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestKnowledgeCanvas)
#include "tst_knowledge_canvas.moc"
