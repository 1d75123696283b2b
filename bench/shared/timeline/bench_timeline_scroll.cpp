// Frame cost of scrolling a 30-day timeline strip holding 2,000 pill cards, against the same strip with no
// cards in the same run. Every step moves the strip and renders one frame; the counter "ratio" is the
// frame time with cards over the frame time without. Only the cards near the viewport exist, so the
// ratio stays near one whatever the number of cards; "made_per_step" counts the cards created per step.

#include "app/app_fonts.h"
#include "support/bench_run.h"

#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)

namespace {

struct Strip {
  std::unique_ptr<QQuickView> view;
  QObject* flick = nullptr;
  QQuickItem* root = nullptr;
  double x = 0;
};

std::unique_ptr<Strip> makeStrip(int cards) {
  auto s = std::make_unique<Strip>();
  s->view = std::make_unique<QQuickView>();
  s->view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  s->view->setInitialProperties({{QStringLiteral("cards"), cards}});
  s->view->setSource(QUrl::fromLocalFile(QStringLiteral(STRIP_QML)));
  s->view->show();
  s->root = s->view->rootObject();
  s->flick = s->root->property("flickable").value<QObject*>();
  s->x = s->flick->property("contentX").toDouble();
  s->view->grabWindow();
  return s;
}

// One scroll step: 37 px to the right, wrapping back over a ten-day stretch so the strip never grows.
double step(Strip& s) {
  using Clock = std::chrono::steady_clock;
  const double origin = s.flick->property("originX").toDouble();
  s.x += 37;
  if (s.x > origin + 25 * 1200.0)
    s.x = origin + 15 * 1200.0;
  const auto t0 = Clock::now();
  s.flick->setProperty("contentX", s.x);
  const QImage frame = s.view->grabWindow();
  benchmark::DoNotOptimize(frame.constBits());
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_ScrollStripWithCards(benchmark::State& state) {
  const auto cards = makeStrip(2000);
  const auto empty = makeStrip(0);
  double oursSeconds = 0;
  double floorSeconds = 0;
  const int madeBefore = cards->root->property("made").toInt();
  for (auto _ : state) {
    const double o = step(*cards);
    floorSeconds += step(*empty);
    oursSeconds += o;
    state.SetIterationTime(o);
  }
  const double n = double(state.iterations());
  state.counters["ms_per_frame"] = oursSeconds * 1e3 / n;
  state.counters["floor_ms_per_frame"] = floorSeconds * 1e3 / n;
  state.counters["ratio"] = floorSeconds > 0 ? oursSeconds / floorSeconds : 0;
  state.counters["made_per_step"] = (cards->root->property("made").toInt() - madeBefore) / n;
  state.counters["cards_alive"] =
      cards->root->property("windowModel").value<QObject*>()->property("count").toInt();
}

}  // namespace

BENCHMARK(BM_ScrollStripWithCards)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  quelta::loadBundledFonts();
  return quelta::bench::runBenchmarks(argc, argv);
}
