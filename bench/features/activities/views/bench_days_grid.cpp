// The days grid over a crowded week.
//
// Layout: the slots of each of 7 days and the column width they need, against a floor in the same run:
// each occurrence's visible hours and one sort of each day by start, longer first, list position (the
// least any layout in that order must do). "ratio" is ours over the floor; "per_occurrence" compares
// sizes.
//
// Frames, in an offscreen window: the desktop mode with 2,000 occurrences against the same mode with
// none, each step timed from the pointer event to the end of the scene graph's synchronisation
// (QQuickWindow::afterSynchronizing), rendering excluded. A step of a long-press move and a step of a
// resize by the bottom handle, with the block items created and changed per step; and a new snapshot
// with one activity changed to its next synchronised frame against the projection and slots of the same
// data ("snapshot_ratio").
#include "app/app_fonts.h"
#include "core/time/local_zone.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/days/day_activities_projection.h"
#include "features/activities/presentation/days/day_block_slots.h"
#include "features/activities/presentation/days/days_grid_model.h"
#include "features/activities/views/days_week_seed.h"
#include "support/bench_run.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

using namespace quelta;
using quelta::bench::kFirst;
using quelta::bench::week;

namespace {

void floorLayout(const QList<Activity>& list, const DateTime& day) {
  std::vector<double> starts, lengths;
  starts.reserve(size_t(list.size()));
  lengths.reserve(size_t(list.size()));
  for (const Activity& a : list) {
    const HourRange h = ActivityDateRange::visibleHourRange(a, day);
    starts.push_back(h.start * 60);
    lengths.push_back(std::max(h.end * 60, h.start * 60 + 42) - h.start * 60);
  }
  std::vector<size_t> order(starts.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (starts[a] != starts[b])
      return starts[a] < starts[b];
    if (lengths[a] != lengths[b])
      return lengths[a] > lengths[b];
    return a < b;
  });
  benchmark::DoNotOptimize(order.data());
}

void BM_WeekLayout(benchmark::State& state) {
  const int occurrences = int(state.range(0));
  DayActivitiesProjection projection;
  projection.update(ActivitiesSnapshotValue(week(occurrences)), false);
  QList<QList<Activity>> lists;
  QList<DateTime> days;
  qsizetype counted = 0;
  for (int i = 0; i < 7; ++i) {
    days.append(kFirst.addDays(i).value());
    lists.append(projection.timedForDay(days.last()));
    counted += lists.last().size();
  }
  bench::FloorTally tally(state);
  for (auto _ : state) {
    const auto t0 = bench::SteadyClock::now();
    double width = 0;
    for (int i = 0; i < 7; ++i) {
      const DaySlots slots = DaySlotRules::resolveDayBlockSlots(
          lists[i], [](const Activity& a) { return a; }, days[i]);
      width = std::max(width, DaySlotRules::requiredWidth(slots));
    }
    benchmark::DoNotOptimize(width);
    const auto t1 = bench::SteadyClock::now();
    for (int i = 0; i < 7; ++i)
      floorLayout(lists[i], days[i]);
    const auto t2 = bench::SteadyClock::now();
    tally.add(bench::secondsBetween(t0, t1), bench::secondsBetween(t1, t2));
  }
  tally.report();
  state.counters["occurrences"] = double(counted);
  state.counters["per_occurrence"] =
      benchmark::Counter(double(counted) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WeekLayout)->Arg(200)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

struct Grid {
  std::unique_ptr<QQuickView> view;
  QQuickItem* root = nullptr;
  DaysGridModel* model = nullptr;
  QQuickItem* stack = nullptr;
  bool synced = false;
  Clock::time_point syncedAt;
};

std::unique_ptr<Grid> makeGrid(const ActivitiesSnapshot& data) {
  auto g = std::make_unique<Grid>();
  g->view = std::make_unique<QQuickView>();
  g->view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  g->view->resize(1200, 800);
  g->view->setResizeMode(QQuickView::SizeRootObjectToView);
  g->view->setInitialProperties(
      {{QStringLiteral("snapshot"), QVariant::fromValue(ActivitiesSnapshotValue(data))},
       {QStringLiteral("firstDay"),
        QDateTime(QDate(kFirst.year(), kFirst.month(), kFirst.day()), QTime(0, 0))}});
  g->view->setSource(QUrl::fromLocalFile(QStringLiteral(MODE_QML)));
  if (g->view->status() != QQuickView::Ready) {
    for (const QQmlError& e : g->view->errors())
      qWarning("%s", qPrintable(e.toString()));
    qFatal("the days mode did not load");
  }
  g->root = g->view->rootObject();
  g->view->show();
  g->model = qobject_cast<DaysGridModel*>(g->root->property("model").value<QObject*>());
  g->stack = g->root->findChild<QQuickItem*>(QStringLiteral("columnStack"));
  Grid* raw = g.get();
  QObject::connect(
      g->view.get(), &QQuickWindow::afterSynchronizing, g->view.get(),
      [raw] {
        raw->syncedAt = Clock::now();
        raw->synced = true;
      },
      Qt::DirectConnection);
  // The first scroll to the current time is queued: let it happen before anything is measured.
  const auto until = Clock::now() + std::chrono::milliseconds(200);
  while (Clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  g->view->grabWindow();
  return g;
}

// Runs until the window has synchronised the frame the input asked for; the time from `start`.
double untilSynced(Grid& g, Clock::time_point start) {
  g.view->requestUpdate();
  while (!g.synced)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return std::chrono::duration<double>(g.syncedAt - start).count();
}

void settle(Grid& g) {
  g.synced = false;
  untilSynced(g, Clock::now());
}

// The block items of the grid, each with its geometry.
QHash<QQuickItem*, QRectF> blockItems(const Grid& g) {
  QHash<QQuickItem*, QRectF> items;
  for (QQuickItem* item : g.stack->childItems()) {
    if (item->objectName().startsWith(QStringLiteral("block-")))
      items.insert(item, QRectF(item->position(), item->size()));
  }
  return items;
}

struct ItemChanges {
  int created = 0;
  int changed = 0;
};

ItemChanges itemChanges(const QHash<QQuickItem*, QRectF>& before, const QHash<QQuickItem*, QRectF>& after) {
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

// A plain pointer move with no button held over the empty grid: the least an input asks of a frame.
double moveStep(Grid& g, QPointF at) {
  g.synced = false;
  const auto start = Clock::now();
  QMouseEvent move(QEvent::MouseMove, at, g.view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(g.view.get(), &move);
  return untilSynced(g, start);
}

// Where to press a block wholly in the window's middle, tall enough for a body and a resize handle
// apart, that lies on top of its neighbours at the point `pressAt` gives (in the block): the scene point.
template <typename Point>
std::optional<QPoint> middleBlock(const Grid& g, Point pressAt) {
  const auto items = blockItems(g);
  for (auto it = items.cbegin(); it != items.cend(); ++it) {
    QQuickItem* item = it.key();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->height() < 44 || item->width() < 30 || scene.left() < 80 || scene.right() > 1120 ||
        scene.top() < 150 || scene.bottom() > 700)
      continue;
    // The topmost block at a point: the highest z, and of equals the later child.
    const auto onTop = [&](QPointF local) {
      const QPointF at = item->mapToItem(g.stack, local);
      QQuickItem* top = nullptr;
      for (QQuickItem* other : g.stack->childItems()) {
        if (items.contains(other) && other->contains(other->mapFromItem(g.stack, at)) &&
            (!top || other->z() >= top->z()))
          top = other;
      }
      return top == item;
    };
    if (const QPointF local = pressAt(item); onTop(local))
      return item->mapToScene(local).toPoint();
  }
  return std::nullopt;
}

// Each step moves the pointer 7 px further down and back again; the floor moves the pointer over the
// empty grid.
template <typename Prepare>
void pointerSteps(benchmark::State& state, Grid& full, Grid& empty, QPoint from, Prepare prepared) {
  if (!prepared()) {
    QTest::mouseRelease(full.view.get(), Qt::LeftButton, {}, from);
    state.SkipWithError("the press did not start the gesture");
    return;
  }
  double ours = 0;
  double floor = 0;
  ItemChanges total;
  int step = 0;
  for (auto _ : state) {
    ++step;
    const int travel = 14 + 7 * (step % 20 < 10 ? step % 10 : 10 - step % 10);
    const auto before = blockItems(full);
    full.synced = false;
    const auto start = Clock::now();
    QTest::mouseMove(full.view.get(), from + QPoint(0, travel));
    const double o = untilSynced(full, start);
    const ItemChanges c = itemChanges(before, blockItems(full));
    total.created += c.created;
    total.changed += c.changed;
    floor += moveStep(empty, QPointF(600, 400 + step % 2));
    ours += o;
    state.SetIterationTime(o);
  }
  QTest::mouseRelease(full.view.get(), Qt::LeftButton, {}, from + QPoint(0, 14));
  const double n = double(state.iterations());
  state.counters["ms"] = ours * 1e3 / n;
  state.counters["floor_ms"] = floor * 1e3 / n;
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["target"] = 2;
  state.counters["blocks_alive"] = double(blockItems(full).size());
  state.counters["items_created_per_step"] = total.created / n;
  state.counters["items_changed_per_step"] = total.changed / n;
}

void BM_LongPressMoveStep(benchmark::State& state) {
  const auto full = makeGrid(week(2000));
  const auto empty = makeGrid({});
  // In the card's body, clear of the check button at its top right and the handle at its bottom.
  const auto at = middleBlock(*full, [](QQuickItem*) { return QPointF(10, 14); });
  if (!at) {
    state.SkipWithError("no block in the window's middle");
    return;
  }
  const QPoint press = *at;
  pointerSteps(state, *full, *empty, press, [&] {
    QTest::mousePress(full->view.get(), Qt::LeftButton, {}, press);
    // The platform's long-press delay, with the event loop running as it would.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (full->model->movingKey().isEmpty() && Clock::now() < until)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settle(*full);
    return !full->model->movingKey().isEmpty();
  });
}
BENCHMARK(BM_LongPressMoveStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ResizeStep(benchmark::State& state) {
  const auto full = makeGrid(week(2000));
  const auto empty = makeGrid({});
  // In the bottom handle.
  const auto at =
      middleBlock(*full, [](QQuickItem* item) { return QPointF(item->width() / 2, item->height() - 8); });
  if (!at) {
    state.SkipWithError("no block in the window's middle");
    return;
  }
  const QPoint press = *at;
  pointerSteps(state, *full, *empty, press, [&] {
    QTest::mousePress(full->view.get(), Qt::LeftButton, {}, press);
    QTest::mouseMove(full->view.get(), press + QPoint(0, 7));
    QTest::mouseMove(full->view.get(), press + QPoint(0, 14));
    settle(*full);
    return !full->model->resizingKey().isEmpty();
  });
}
BENCHMARK(BM_ResizeStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A new snapshot with one title changed, to its next synchronised frame, against projecting the same data
// afresh and laying out the week's slots.
void BM_NewSnapshotAgainstProjection(benchmark::State& state) {
  ActivitiesSnapshot data = week(2000);
  const auto full = makeGrid(data);
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    ++data.revision;
    data.activities[int(data.revision % data.activities.size())].title += u'.';
    const ActivitiesSnapshotValue value(data);
    full->synced = false;
    const auto start = Clock::now();
    full->root->setProperty("snapshot", QVariant::fromValue(value));
    const double o = untilSynced(*full, start);
    const auto floorStart = Clock::now();
    DayActivitiesProjection projection;
    projection.update(value, false);
    QList<DateTime> days;
    for (int i = 0; i < 7; ++i) {
      days.append(kFirst.addDays(i).value());
      benchmark::DoNotOptimize(projection.slotsFor(days.last()));
    }
    benchmark::DoNotOptimize(projection.requiredColumnWidth(days));
    floor += std::chrono::duration<double>(Clock::now() - floorStart).count();
    ours += o;
    state.SetIterationTime(o);
  }
  const double n = double(state.iterations());
  state.counters["ms"] = ours * 1e3 / n;
  state.counters["projection_ms"] = floor * 1e3 / n;
  state.counters["snapshot_ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["target"] = 2;
}
BENCHMARK(BM_NewSnapshotAgainstProjection)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  // As the application does: the zone read once, not looked up again on every local-time conversion.
  quelta::pinLocalTimeZone();
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  quelta::loadBundledFonts();
  return quelta::bench::runBenchmarks(argc, argv);
}
