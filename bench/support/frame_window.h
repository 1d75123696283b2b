#pragma once

// An offscreen Qt Quick window for the frame benchmarks: one QML file shown at a fixed size, each step timed
// from its input to the end of the scene graph's synchronisation (QQuickWindow::afterSynchronizing), so
// rendering is not counted. Also the pointer input the steps send and the count of items a step touched.
#include "app/app_fonts.h"
#include "core/time/local_zone.h"
#include "support/bench_run.h"

#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRectF>
#include <QVariantMap>

#include <algorithm>
#include <memory>
#include <vector>

namespace quelta::bench {

class FrameWindow {
 public:
  // Loads `qmlFile` with `properties` into a window of `size` and shows it. `settleFor` lets queued work
  // of the first frames (a first scroll) run before anything is measured.
  FrameWindow(const char* qmlFile, QSize size, const QVariantMap& properties,
              std::chrono::milliseconds settleFor = std::chrono::milliseconds(0))
      : view_(std::make_unique<QQuickView>()) {
    view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_->resize(size);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setInitialProperties(properties);
    view_->setSource(QUrl::fromLocalFile(QString::fromUtf8(qmlFile)));
    if (view_->status() != QQuickView::Ready) {
      for (const QQmlError& e : view_->errors())
        qWarning("%s", qPrintable(e.toString()));
      qFatal("%s did not load", qmlFile);
    }
    view_->show();
    view_->installEventFilter(&frameStart_);
    QObject::connect(
        view_.get(), &QQuickWindow::afterSynchronizing, view_.get(),
        [this] {
          syncedAt_ = SteadyClock::now();
          syncedCpu_ = threadCpuSeconds();
          syncedProcessCpu_ = processCpuSeconds();
          synced_ = true;
        },
        Qt::DirectConnection);
    const auto until = SteadyClock::now() + settleFor;
    while (SteadyClock::now() < until)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view_->grabWindow();
  }

  QQuickView* view() const { return view_.get(); }
  QQuickItem* root() const { return view_->rootObject(); }

  // Runs `input`, then the event loop until the window has synchronised the frame it asked for: the
  // seconds from the input to the end of that synchronisation.
  template <typename Input>
  double frame(Input&& input) {
    synced_ = false;
    const auto start = SteadyClock::now();
    input();
    view_->requestUpdate();
    while (!synced_)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return secondsBetween(start, syncedAt_);
  }

  // As `frame`, but the work of the step alone: the CPU time this thread spent delivering the input, and
  // then from the start of the frame's update request (polishing, then synchronising) to the end of its
  // synchronisation. Waiting is not in it (a frame timer's phase, the scheduler giving the core to another
  // process), nor what the event loop runs meanwhile for anything else (the other window's timers, an
  // animation tick), so a step and its floor keep their ratio on a quiet and on a loaded machine alike.
  // Everything of a frame up to its synchronisation runs on this thread (the basic render loop).
  template <typename Input>
  double frameWork(Input&& input) {
    synced_ = false;
    const double start = threadCpuSeconds();
    input();
    const double delivered = threadCpuSeconds() - start;
    view_->requestUpdate();
    while (!synced_)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A frame that came some other way than by an update request counts from the input on.
    const double frameFrom = frameStart_.cpu >= start ? frameStart_.cpu : start + delivered;
    return delivered + (syncedCpu_ - frameFrom);
  }

  // The work of an input and of everything it sets off up to the end of its frame's synchronisation: the
  // CPU time of every thread of the process from the input on, the event loop sleeping until the frame
  // comes, so that waiting (the frame's timer, the scheduler) is not in it but whatever the loop runs for
  // the input before the frame is, and so is work handed to other threads. For a window that is alone in
  // its loop, where nothing else runs meanwhile. `otherThreads`, when given, receives the part that ran on
  // threads other than this one.
  template <typename Input>
  double frameCpu(Input&& input, double* otherThreads = nullptr) {
    synced_ = false;
    const double start = processCpuSeconds();
    const double startHere = threadCpuSeconds();
    input();
    view_->requestUpdate();
    while (!synced_)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double all = syncedProcessCpu_ - start;
    if (otherThreads)
      *otherThreads = std::max(0.0, all - (syncedCpu_ - startHere));
    return all;
  }

  // The next frame, with no input of its own.
  void settle() {
    frame([] {});
  }

  // A pointer move with no button held, delivered as the platform delivers it.
  double hover(QPointF at) {
    return frame([&] { sendMove(at, Qt::NoButton); });
  }
  // The same, as the CPU time of its work (see frameWork).
  double hoverWork(QPointF at) {
    return frameWork([&] { sendMove(at, Qt::NoButton); });
  }
  // A pointer move with the left button held (a drag under way), as the CPU time of its work. The event
  // goes straight to the window: QTest's pointer functions run the event loop after it, which may draw a
  // frame inside the input.
  double dragWork(QPointF at) {
    return frameWork([&] { sendMove(at, Qt::LeftButton); });
  }

 private:
  // The CPU time at which the window's last update request (a frame's polish and synchronisation) began.
  struct FrameStart : QObject {
    double cpu = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::UpdateRequest)
        cpu = threadCpuSeconds();
      return false;
    }
  };

  void sendMove(QPointF at, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, at, view_->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view_.get(), &move);
  }

  FrameStart frameStart_;
  std::unique_ptr<QQuickView> view_;
  bool synced_ = false;
  SteadyClock::time_point syncedAt_;
  double syncedCpu_ = 0;
  double syncedProcessCpu_ = 0;
};

// Items by their geometry, to tell what a step created or moved.
using ItemGeometry = QHash<QQuickItem*, QRectF>;

inline void addGeometry(ItemGeometry& into, QQuickItem* item) {
  into.insert(item, QRectF(item->position(), item->size()));
}

struct ItemChanges {
  int created = 0;
  int changed = 0;

  ItemChanges& operator+=(const ItemChanges& other) {
    created += other.created;
    changed += other.changed;
    return *this;
  }
};

// The items of `after` absent from `before` (created) and those standing elsewhere (changed).
inline ItemChanges itemChanges(const ItemGeometry& before, const ItemGeometry& after) {
  ItemChanges c;
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    const auto was = before.constFind(it.key());
    if (was == before.cend())
      ++c.created;
    else if (*was != it.value())
      ++c.changed;
  }
  return c;
}

// Reports a step against its floor: "ms", "floor_ms" (per iteration), "ratio" and the "target" ratio.
inline void reportSteps(benchmark::State& state, double ours, double floor, double target) {
  const double n = double(state.iterations());
  state.counters["ms"] = ours * 1e3 / n;
  state.counters["floor_ms"] = floor * 1e3 / n;
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["target"] = target;
}

// Reports steps sampled one by one: the means as reportSteps does, and the medians "p50_ms",
// "p50_floor_ms" and "p50_ratio". A step that happens to take in a frame of the other window, an animation
// tick or a garbage collection moves a mean far more than the median.
inline void reportStepSamples(benchmark::State& state, std::vector<double> ours, std::vector<double> floor,
                              double target) {
  double oursSum = 0;
  double floorSum = 0;
  for (double o : ours)
    oursSum += o;
  for (double f : floor)
    floorSum += f;
  reportSteps(state, oursSum, floorSum, target);
  if (ours.empty() || floor.empty())
    return;
  const auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  const double o = median(ours);
  const double f = median(floor);
  state.counters["p50_ms"] = o * 1e3;
  state.counters["p50_floor_ms"] = f * 1e3;
  state.counters["p50_ratio"] = f > 0 ? o / f : 0;
}

// The frame benchmarks' program: offscreen, the basic render loop (everything on this thread, so a step's
// time is all of its work), the local zone read once as the application does, the plain style and the
// bundled fonts.
inline int runFrameBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  pinLocalTimeZone();
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  loadBundledFonts();
  return runBenchmarks(argc, argv);
}

}  // namespace quelta::bench
