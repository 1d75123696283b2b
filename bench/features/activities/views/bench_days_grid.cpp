// The days grid over a crowded week.
//
// Layout: the slots of each of 7 days and the column width they need, against a floor in the same run:
// each occurrence's visible hours and one sort of each day by start, longer first, list position (the
// least any layout in that order must do). "ratio" is ours over the floor; "per_occurrence" compares
// sizes.
//
// Frames, in an offscreen window: the desktop mode with 2,000 occurrences against the same mode with
// none. A step of a long-press move and a step of a resize by the bottom handle, with the block items
// created and changed per step, each against a hover over the empty grid (and, beside it, the same step on
// the same block in a week without the crowd); and a new snapshot with one
// activity changed to its next synchronised frame against the projection and slots of the same data
// ("snapshot_ratio").
//
// A pointer step counts the work it does, as CPU time of this thread (FrameWindow::frameWork): the
// pointer event's delivery, sent straight to the window, and its frame's polish and synchronisation,
// rendering excluded. Both windows are drawn before each step. Wall time from the event to the
// synchronisation counted waiting (the frame's timer, the scheduler) and whatever the shared event loop
// ran meanwhile, even a frame drawn inside the input: the floor took 5.6-6.9 ms on a quiet machine and
// 0.7-3 ms on a loaded one, and the ratios swung from 0.09 to 3.2.
//
// Targets: layout ratio <= 3 and per_occurrence at 2,000 <= 1.5x that at 200; each step ratio <= 2 with 0
// items created and 1 changed per step; snapshot_ratio <= 2. Release, 8 cores shared with other builds
// (load 4-17), ranges of 7 runs: layout 1.43-1.66 (per occurrence 1.03-1.19x). New snapshot by CPU time,
// medians of 5 repetitions (load 1.2-10): 1.44-1.60 (about 14 ms against 9 ms) once blocks kept what they
// show across data; 1.89-1.97 before.
// Steps by work done, medians of 5 repetitions, quiet (load 0.9-1.2) and loaded (load 4-6): move 5.39x
// and 5.51x, resize 4.93x and 3.96x (0.25-0.37 ms against 0.05-0.09 ms), over the target since the
// empty grid's floor stopped paying for a hidden now line's pulse. The same step on the same block in a
// week without the crowd takes 0.03-0.07 ms (lone_p50_ms), and 0.16-0.19 ms when a frame of the crowded
// window comes just before it (lone_after_crowd_p50_ms), as one comes before each of ours: the step's
// instructions are the same with and without the crowd (about 90,000 for its delivery), and most of what
// the 2,000 other blocks add is the caches that frame leaves cold. That frame, with nothing changed in it,
// took 6-12 ms of CPU (crowd_frame_ms) and 1.4-7.5 ms once faded check buttons and grips left the scene,
// against 0.05-0.1 ms for the empty grid's. That cold cache lands
// on the floor's hover too: with the blocks outside the view never shown, both fell by about 2.5x and the
// ratios stayed near 5. A step of one block alone is 1.9-2.1x the floor when nothing crowds the caches.
// See docs/build.md.
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/days/day_activities_projection.h"
#include "features/activities/presentation/days/day_block_slots.h"
#include "features/activities/presentation/days/days_grid_model.h"
#include "features/activities/views/days_week_seed.h"
#include "support/frame_window.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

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

struct Grid {
  std::unique_ptr<bench::FrameWindow> window;
  QQuickItem* root = nullptr;
  DaysGridModel* model = nullptr;
  QQuickItem* stack = nullptr;

  QQuickView* view() const { return window->view(); }
};

std::unique_ptr<Grid> makeGrid(const ActivitiesSnapshot& data) {
  auto g = std::make_unique<Grid>();
  // The first scroll to the current time is queued: it happens before anything is measured.
  g->window = std::make_unique<bench::FrameWindow>(
      MODE_QML, QSize(1200, 800),
      QVariantMap{{QStringLiteral("snapshot"), QVariant::fromValue(ActivitiesSnapshotValue(data))},
                  {QStringLiteral("firstDay"),
                   QDateTime(QDate(kFirst.year(), kFirst.month(), kFirst.day()), QTime(0, 0))}},
      std::chrono::milliseconds(200));
  g->root = g->window->root();
  g->model = qobject_cast<DaysGridModel*>(g->root->property("model").value<QObject*>());
  g->stack = g->root->findChild<QQuickItem*>(QStringLiteral("columnStack"));
  return g;
}

// The block items of the grid, each with its geometry.
bench::ItemGeometry blockItems(const Grid& g) {
  bench::ItemGeometry items;
  for (QQuickItem* item : g.stack->childItems()) {
    if (item->objectName().startsWith(QStringLiteral("block-")))
      bench::addGeometry(items, item);
  }
  return items;
}

// The child of `parent` a press at `at` (in the parent) reaches first: the highest z, and of equals the
// later child, as the window delivers it.
QQuickItem* topmostAt(QQuickItem* parent, QPointF at) {
  QQuickItem* top = nullptr;
  for (QQuickItem* child : parent->childItems()) {
    if (child->isVisible() && child->contains(child->mapFromItem(parent, at)) &&
        (!top || child->z() >= top->z()))
      top = child;
  }
  return top;
}

// Each block wholly in the window's middle and tall enough for a body and a resize handle apart, with the
// first of the points `pressAt` offers (in the block) where it lies on top of its neighbours, so that a
// press there reaches it, as a user presses what they see: the block and the scene point.
template <typename Points>
QList<std::pair<QQuickItem*, QPoint>> visibleBlockPoints(const Grid& g, Points pressAt) {
  QList<std::pair<QQuickItem*, QPoint>> found;
  const auto items = blockItems(g);
  for (auto it = items.cbegin(); it != items.cend(); ++it) {
    QQuickItem* item = it.key();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->height() < 44 || item->width() < 30 || scene.left() < 80 || scene.right() > 1120 ||
        scene.top() < 150 || scene.bottom() > 700)
      continue;
    for (const QPointF local : pressAt(item)) {
      if (topmostAt(g.stack, item->mapToItem(g.stack, local)) == item) {
        found.append({item, item->mapToScene(local).toPoint()});
        break;
      }
    }
  }
  return found;
}

// Points along the bottom handle of a block.
QList<QPointF> handlePoints(QQuickItem* item) {
  QList<QPointF> points;
  for (double x = 3; x < item->width() - 3; x += 3)
    points.append({x, item->height() - 8});
  return points;
}

// The scene point of a resize handle on top. In a crowded day later blocks cover the bottom of every
// earlier one, handle and all; a user then taps the covered block where it still shows, which raises it
// above its neighbours, and presses its handle.
std::optional<QPoint> handleOnTop(Grid& g) {
  if (const auto on = visibleBlockPoints(g, handlePoints); !on.isEmpty())
    return on.first().second;
  // Above the handle: a press there would start a resize, not a tap.
  const auto lowerHalf = [](QQuickItem* item) {
    QList<QPointF> points;
    for (double y = item->height() - 18; y > item->height() / 2; y -= 4) {
      for (double x = 2; x < item->width() - 2; x += 3)
        points.append({x, y});
    }
    return points;
  };
  for (const auto& [item, tap] : visibleBlockPoints(g, lowerHalf)) {
    QTest::mouseClick(g.view(), Qt::LeftButton, {}, tap);
    g.window->settle();
    if (g.model->raisedId().isEmpty() ||
        !item->objectName().startsWith(QStringLiteral("block-") + g.model->raisedId() + u'_'))
      continue;
    for (const QPointF local : handlePoints(item)) {
      if (topmostAt(g.stack, item->mapToItem(g.stack, local)) != item)
        continue;
      // The press on the handle comes later than a second click of a double click would.
      QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
      return item->mapToScene(local).toPoint();
    }
  }
  return std::nullopt;
}

// The activity of a block item ("block-<id>_<day>").
QString activityOf(QQuickItem* block) {
  const QString name = block->objectName().mid(int(qstrlen("block-")));
  return name.left(name.lastIndexOf(u'_'));
}

// `data` with only the activity `id` (a series keeps its exceptions): the same block in a week without
// the crowd.
ActivitiesSnapshot alone(const ActivitiesSnapshot& data, const QString& id) {
  ActivitiesSnapshot lone = data;
  lone.activities.clear();
  for (const Activity& a : data.activities) {
    if (a.id == id)
      lone.activities.append(a);
  }
  return lone;
}

// A gesture on the block at a scene point: `start` presses there and answers whether the gesture began.
struct Gesture {
  Grid* grid = nullptr;
  QPoint from;
};

// Each step moves the pointer 7 px further down and back again; the floor moves the pointer over the
// empty grid. Beside it (`lone_*`), the same steps on the same activity's block in a week without the
// crowd: what a step costs when only 2,000 other blocks are missing. One window holds the pointer's grab
// at a time (a press in one takes it from the other), so those follow ours, once ours are released.
template <typename Start>
void pointerSteps(benchmark::State& state, Gesture full, Gesture lone, Grid& empty, Start start) {
  const auto travel = [](int step) { return 14 + 7 * (step % 20 < 10 ? step % 10 : 10 - step % 10); };
  if (!start(*full.grid, full.from)) {
    QTest::mouseRelease(full.grid->view(), Qt::LeftButton, {}, full.from);
    state.SkipWithError("the press did not start the gesture");
    return;
  }
  std::vector<double> ours;
  std::vector<double> hovers;
  bench::ItemChanges total;
  int step = 0;
  for (auto _ : state) {
    ++step;
    // The windows share this thread: each step starts with both drawn, so neither takes in what the other
    // left pending.
    full.grid->window->settle();
    empty.window->settle();
    const auto before = blockItems(*full.grid);
    const double o = full.grid->window->dragWork(full.from + QPoint(0, travel(step)));
    total += bench::itemChanges(before, blockItems(*full.grid));
    hovers.push_back(empty.window->hoverWork(QPointF(600, 400 + step % 2)));
    ours.push_back(o);
    state.SetIterationTime(o);
  }
  QTest::mouseRelease(full.grid->view(), Qt::LeftButton, {}, full.from + QPoint(0, 14));
  full.grid->window->settle();
  state.counters["blocks_alive"] = double(blockItems(*full.grid).size());

  std::vector<double> alone;
  if (!start(*lone.grid, lone.from)) {
    QTest::mouseRelease(lone.grid->view(), Qt::LeftButton, {}, lone.from);
    state.SkipWithError("the press did not start the gesture without the crowd");
    return;
  }
  for (int s = 1; s <= step; ++s) {
    lone.grid->window->settle();
    alone.push_back(lone.grid->window->dragWork(lone.from + QPoint(0, travel(s))));
  }
  // The same again, each step right after a frame of the crowded window, as ours come: what drawing the
  // crowd leaves the step to pay, its own work being the same.
  std::vector<double> aloneAfterCrowd;
  std::vector<double> crowdFrames;
  for (int s = 1; s <= step; ++s) {
    lone.grid->window->settle();
    const double frameStart = bench::processCpuSeconds();
    full.grid->view()->update();
    full.grid->window->settle();
    crowdFrames.push_back(bench::processCpuSeconds() - frameStart);
    aloneAfterCrowd.push_back(lone.grid->window->dragWork(lone.from + QPoint(0, travel(s))));
  }
  QTest::mouseRelease(lone.grid->view(), Qt::LeftButton, {}, lone.from + QPoint(0, 14));

  const double n = double(state.iterations());
  const auto middle = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double aloneMedian = middle(alone);
  state.counters["lone_p50_ms"] = aloneMedian * 1e3;
  state.counters["lone_after_crowd_p50_ms"] = middle(aloneAfterCrowd) * 1e3;
  state.counters["crowd_frame_ms"] = middle(crowdFrames) * 1e3;
  state.counters["lone_p50_ratio"] = aloneMedian > 0 ? middle(ours) / aloneMedian : 0;
  bench::reportStepSamples(state, std::move(ours), std::move(hovers), 2);
  state.counters["items_created_per_step"] = total.created / n;
  state.counters["items_changed_per_step"] = total.changed / n;
}

// In a card's body, clear of the check button at its top right and the handle at its bottom.
std::optional<std::pair<QQuickItem*, QPoint>> bodyPoint(const Grid& g) {
  const auto on = visibleBlockPoints(g, [](QQuickItem*) { return QList<QPointF>{{10, 14}}; });
  if (on.isEmpty())
    return std::nullopt;
  return on.first();
}

void BM_LongPressMoveStep(benchmark::State& state) {
  const ActivitiesSnapshot data = week(2000);
  const auto full = makeGrid(data);
  const auto empty = makeGrid({});
  const auto on = bodyPoint(*full);
  const auto lone = on ? makeGrid(alone(data, activityOf(on->first))) : nullptr;
  const auto loneOn = lone ? bodyPoint(*lone) : std::nullopt;
  if (!on || !loneOn) {
    state.SkipWithError("no block in the window's middle");
    return;
  }
  pointerSteps(state, {full.get(), on->second}, {lone.get(), loneOn->second}, *empty,
               [](Grid& g, QPoint press) {
                 QTest::mousePress(g.view(), Qt::LeftButton, {}, press);
                 // The platform's long-press delay, with the event loop running as it would.
                 const auto until = bench::SteadyClock::now() + std::chrono::seconds(5);
                 while (g.model->movingKey().isEmpty() && bench::SteadyClock::now() < until)
                   QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                 g.window->settle();
                 return !g.model->movingKey().isEmpty();
               });
}
BENCHMARK(BM_LongPressMoveStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ResizeStep(benchmark::State& state) {
  const ActivitiesSnapshot data = week(2000);
  const auto full = makeGrid(data);
  const auto empty = makeGrid({});
  const auto at = handleOnTop(*full);
  QQuickItem* block = at ? topmostAt(full->stack, full->stack->mapFromScene(QPointF(*at))) : nullptr;
  const auto lone = block ? makeGrid(alone(data, activityOf(block))) : nullptr;
  const auto loneAt = lone ? handleOnTop(*lone) : std::nullopt;
  if (!at || !loneAt) {
    state.SkipWithError("no resize handle on top in the window's middle");
    return;
  }
  pointerSteps(state, {full.get(), *at}, {lone.get(), *loneAt}, *empty, [](Grid& g, QPoint press) {
    QTest::mousePress(g.view(), Qt::LeftButton, {}, press);
    QTest::mouseMove(g.view(), press + QPoint(0, 7));
    QTest::mouseMove(g.view(), press + QPoint(0, 14));
    g.window->settle();
    return !g.model->resizingKey().isEmpty();
  });
}
BENCHMARK(BM_ResizeStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A new snapshot with one title changed, to its next synchronised frame, against projecting the same data
// afresh and laying out the week's slots. Both sides count the CPU time of the process's threads, ours from
// the input to the end of the frame's synchronisation (FrameWindow::frameCpu), the event loop sleeping
// until the frame: the wall clock counted waiting for the frame and the scheduler on ours alone.
void BM_NewSnapshotAgainstProjection(benchmark::State& state) {
  ActivitiesSnapshot data = week(2000);
  const auto full = makeGrid(data);
  double ours = 0;
  double floor = 0;
  double elsewhere = 0;
  for (auto _ : state) {
    ++data.revision;
    data.activities[int(data.revision % data.activities.size())].title += u'.';
    const ActivitiesSnapshotValue value(data);
    double otherThreads = 0;
    const double o = full->window->frameCpu(
        [&] { full->root->setProperty("snapshot", QVariant::fromValue(value)); }, &otherThreads);
    const double floorStart = bench::processCpuSeconds();
    DayActivitiesProjection projection;
    projection.update(value, false);
    QList<DateTime> days;
    for (int i = 0; i < 7; ++i) {
      days.append(kFirst.addDays(i).value());
      benchmark::DoNotOptimize(projection.slotsFor(days.last()));
    }
    benchmark::DoNotOptimize(projection.requiredColumnWidth(days));
    floor += bench::processCpuSeconds() - floorStart;
    ours += o;
    elsewhere += otherThreads;
    state.SetIterationTime(o);
  }
  const double n = double(state.iterations());
  state.counters["ms"] = ours * 1e3 / n;
  state.counters["projection_ms"] = floor * 1e3 / n;
  // Of "ms", what ran on other threads than this one.
  state.counters["other_threads_ms"] = elsewhere * 1e3 / n;
  state.counters["snapshot_ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["target"] = 2;
}
BENCHMARK(BM_NewSnapshotAgainstProjection)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform delivers a requested update after an idle timer (5 ms by default), so every
  // step, ours and the floor's alike, would include up to 5 ms of waiting at a random phase of that
  // timer: idle time, not work, which made the ratios swing several-fold between runs. At 0 the update
  // comes as soon as the event loop is free, and both sides measure their work alone.
  qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  return quelta::bench::runFrameBenchmarks(argc, argv);
}
