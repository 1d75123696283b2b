// One move of a node drag in a large canvas (500 nodes, 100 ink strokes of 2,000 points) through the
// canvas controller, against the floor of replacing that node in the scene alone. During a drag nothing
// is serialised: the change and its notification are all a move costs.
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas_editor_model.h"
#include "support/bench_run.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace quelta;
using quelta::bench::FloorTally;
using quelta::bench::secondsBetween;
using quelta::bench::SteadyClock;

namespace {

CanvasScene largeScene() {
  CanvasScene scene;
  for (int i = 0; i < 500; ++i) {
    const double x = (i % 25) * 420.0;
    const double y = (i / 25) * 180.0;
    if (i % 2 == 0) {
      scene.nodes.append(BlockNode(std::make_shared<const TextBlock>(u"Card number "_s + QString::number(i)),
                                   x, y, 400, 140, u"n"_s + QString::number(i), i));
    } else {
      scene.nodes.append(ShapeNode(ShapeKind::rectangle, x, y, 180, 120, u"n"_s + QString::number(i), i));
    }
  }
  for (int s = 0; s < 100; ++s) {
    QList<QPointF> points;
    points.reserve(2000);
    for (int p = 0; p < 2000; ++p) {
      points.append(QPointF(p * 0.5, (p * 7 + s) % 90));
    }
    scene.nodes.append(
        InkNode(std::move(points), s * 30.0, 4000, 1000, 90, u"ink"_s + QString::number(s), 600 + s));
  }
  for (int e = 0; e < 400; ++e) {
    scene.edges.append(CanvasEdge(u"n"_s + QString::number(e), u"n"_s + QString::number(e + 1)));
  }
  return scene;
}

const QString kDragged = u"n250"_s;

void BM_CanvasDragMove(benchmark::State& state) {
  const CanvasScene start = largeScene();
  CanvasController controller(EditorDocument({}, 1, EditorMode::canvas, start), [](const QString&) {});
  int notified = 0;
  controller.onChanged = [&] { ++notified; };
  controller.beginInteraction();
  CanvasScene floorScene = start;
  FloorTally tally(state);
  double step = 0;
  for (auto _ : state) {
    step += 1;
    const auto t0 = SteadyClock::now();
    controller.setGeometry(kDragged, 100 + step, 200 + step);
    const auto t1 = SteadyClock::now();
    // The floor: a new scene with the one node replaced.
    CanvasScene next = floorScene;
    for (CanvasNode& node : next.nodes) {
      if (nodeBase(node).id == kDragged) {
        node = withGeometry(node, 100 + step, 200 + step);
        break;
      }
    }
    floorScene = std::move(next);
    const auto t2 = SteadyClock::now();
    benchmark::DoNotOptimize(floorScene);
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  controller.endInteraction();
  benchmark::DoNotOptimize(notified);
  tally.report();
}
BENCHMARK(BM_CanvasDragMove)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same move as the view runs it: the controller's change and the node rows updated in place.
void BM_CanvasDragMoveWithRows(benchmark::State& state) {
  const CanvasScene start = largeScene();
  CanvasEditorModel model;
  model.open(QString());
  model.controller()->adoptDocument(EditorDocument({}, 1, EditorMode::canvas, start));
  model.setViewportSize(1200, 800);
  model.nodeDragStart(kDragged);
  for (auto _ : state) {
    model.nodeDragMove(kDragged, 1, 1);
  }
  model.nodeDragEnd();
}
BENCHMARK(BM_CanvasDragMoveWithRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return quelta::bench::runBenchmarks(argc, argv);
}
