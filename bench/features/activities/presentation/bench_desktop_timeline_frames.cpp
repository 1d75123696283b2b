// Frame preparation of the desktop timeline mode with 2,000 activities against the same mode with none, in
// an offscreen window: each step is timed from the input to the end of the scene graph's synchronisation
// (QQuickWindow::afterSynchronizing); rendering is not counted. Steps: a 37 px scroll, a drag step of one
// block of a three-block selection, and the pointer moving from one block to the next. "ratio" is the
// step with activities over the step without; the counters "blocks_alive", "changed_per_step" (rows the
// step changed) and "items_changed_per_step" (block items that moved, 3 for the drag) count what a step
// touches. A new snapshot with one activity changed is timed to its next synchronised frame against the
// grouping and row layout of the same data in the same run ("snapshot_ratio").
//
// Each step starts after both windows have drawn what they had pending, and the counters "p50_ms",
// "p50_floor_ms" and "p50_ratio" give the median steps beside the means: both windows share one thread, so
// a step may take in the other window's frame, an animation tick or a garbage collection.
//
// Targets: ratio <= 2 for each step; snapshot_ratio <= 2. Release, 8 cores, load 3-7, without the
// platform's idle wait (set in main): scroll 1.78 by the mean (1.34 ms against 0.75 ms a step, 34 blocks
// alive), 1.34 by the median: when a day's start comes near the window the step gives the blocks of that
// day's first rows their values at once, most steps give none. Pointer 1.1-1.3 by the means, 1.23-1.35 by
// the medians (0.015-0.030 ms against 0.012-0.023 ms). Drag step 0.08-0.11, new snapshot 0.83. Only the
// rows near the window make blocks (one row per occurrence of a day, so most of a busy day's rows lie far
// below it), the strip's painted hour band and grid only move on a scroll step, repainting when it crosses
// into another day, and the blocks' drawing takes no pointer. One item watches the pointer for every block
// and asks the model which block lies under it; no block or toggle is enabled until a press lands on it,
// so a pointer move enables nothing and Qt's search for the items under it passes every block by. Only a
// block whose title is cut hears of the pointer (its tooltip). A block has no grip items: its own surface
// takes the presses on its grips, and the grips' looks are scene-graph nodes of one picture, moved to the
// block under the pointer and faded by one animation; they follow a change at the next synchronisation
// without marking their item changed, so the frame does not deliver the pointer's hover over the scene a
// second time. What is left of the pointer step is the model's hit test, the hovered family's roles and
// the grips' nodes.
#include "core/time/clock.h"
#include "features/activities/presentation/activities_page_rules.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/timeline/desktop_timeline_model.h"
#include "features/activities/presentation/timeline/timeline_drag_selection.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "features/activities/presentation/timeline/timeline_row_layout.h"
#include "support/frame_window.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QTest>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// 1,500 timed one-offs over the shown fortnight, 500 series of mixed rules, 300 children under 60 parents.
ActivitiesSnapshot seed(int count, const CalendarDate& today) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  ActivitiesSnapshot data;
  data.revision = 1;
  const ActivityPeriodicity rules[] = {ActivityPeriodicity::daily, ActivityPeriodicity::weekdays,
                                       ActivityPeriodicity::weekly, ActivityPeriodicity::monthly};
  for (int i = 0; i < count; ++i) {
    Activity a;
    a.createdAt = DateTime::local(2026, 1, 1);
    if (i < count * 3 / 4) {
      a.id = u"o"_s + QString::number(i);
      a.title = u"One-off activity "_s + QString::number(i % 97);
      const CalendarDate day = today.addDays(pick(15) - 7);
      a.dueDate = day;
      a.dueTime = DateTime::local(day.year(), day.month(), day.day(), pick(24), pick(4) * 15);
      if (i % 3 != 0)
        a.endTime = a.dueTime->add(Microseconds(qint64(15 + pick(8) * 15) * 60'000'000));
      if (i < 300)
        a.parentActivityId = u"o"_s + QString::number(300 + i % 60);
    } else {
      a.id = u"s"_s + QString::number(i);
      a.title = u"Series "_s + QString::number(i % 53);
      a.periodicity = rules[i % 4];
      if (a.periodicity == ActivityPeriodicity::weekly)
        a.repeatDays = {qint64(1 + i % 7)};
      const CalendarDate start = today.addDays(-40);
      a.dueDate = start;
      a.dueTime = DateTime::local(start.year(), start.month(), start.day(), pick(24), pick(4) * 15);
      a.endTime = a.dueTime->add(Microseconds(qint64(30) * 60'000'000));
    }
    data.activities << a;
  }
  return data;
}

struct Mode {
  std::unique_ptr<bench::FrameWindow> window;
  QQuickItem* root = nullptr;
  QObject* flick = nullptr;
  DesktopTimelineModel* model = nullptr;
  QQuickItem* rowsArea = nullptr;
  int changed = 0;
  double x = 0;
  int hoverIndex = 0;

  QQuickView* view() const { return window->view(); }
};

// The scroll position that puts the midnight starting the day `dayOffset` days from today 300 px from the
// window's left edge.
double dayStartX(const Mode& m, int dayOffset) {
  const double origin = m.flick->property("originX").toDouble();
  return origin + (m.root->property("daysBefore").toInt() + dayOffset) * 1200.0 - 300;
}

std::unique_ptr<Mode> makeMode(const ActivitiesSnapshot& data) {
  auto m = std::make_unique<Mode>();
  m->window = std::make_unique<bench::FrameWindow>(
      MODE_QML, QSize(1200, 700),
      QVariantMap{{u"snapshot"_s, QVariant::fromValue(ActivitiesSnapshotValue(data))}});
  m->root = m->window->root();
  QObject* strip = m->root->property("strip").value<QObject*>();
  m->flick = strip->property("flickable").value<QObject*>();
  m->model = qobject_cast<DesktopTimelineModel*>(m->root->property("blocks").value<QObject*>());
  m->rowsArea = m->root->findChild<QQuickItem*>(u"rowsArea"_s);
  Mode* raw = m.get();
  QObject::connect(m->model, &QAbstractItemModel::dataChanged, m->view(), [raw] { ++raw->changed; });
  // The mode opens on the present hour, and a day's earliest blocks take its top rows: where the window
  // lies, and so which blocks every step meets, would follow the time of day the benchmark runs at.
  // Every step starts from the same place instead: today's midnight 300 px from the left, rows from the top.
  m->window->settle();
  m->flick->setProperty("contentX", dayStartX(*m, 0));
  m->window->settle();
  m->x = m->flick->property("contentX").toDouble();
  return m;
}

// Back and forth over four days around today, away from the strip's ends so it never grows. The jump back
// to the start is made and settled before the step, so every timed step is one of 37 px.
double scrollStep(Mode& m) {
  const double origin = m.flick->property("originX").toDouble();
  const double today = origin + m.root->property("daysBefore").toInt() * 1200.0;
  if (m.x + 37 > today + 2 * 1200.0 || m.x < today - 2 * 1200.0) {
    m.x = today - 2 * 1200.0;
    m.flick->setProperty("contentX", m.x);
    m.window->settle();
  }
  m.x += 37;
  return m.window->frame([&] { m.flick->setProperty("contentX", m.x); });
}

// Both windows draw on one thread, and animations of either (the pulsing now line, fading grips) ask for
// frames at any time: each step starts after both have drawn what they had pending, so neither side is
// charged the other's leftover frame.
void settleBoth(const Mode& a, const Mode& b) {
  a.window->settle();
  b.window->settle();
}

// The pointer moves to the middle of the next block kept alive and in the window (or along the first
// row when there is none).
double hoverStep(Mode& m) {
  QPointF at(37.0 * (1 + m.hoverIndex % 30), 90);
  const QList<TimelineBlockPlacement>& placements = m.model->placements();
  for (qsizetype tries = 0; tries < placements.size(); ++tries) {
    const TimelineBlockPlacement& p = placements[(m.hoverIndex + tries) % placements.size()];
    const QPointF scene = m.rowsArea->mapToScene(QPointF(p.left + p.width / 2, p.y() + 19));
    if (scene.x() > 0 && scene.x() < m.view()->width() && scene.y() > 80 && scene.y() < m.view()->height()) {
      at = scene;
      m.hoverIndex = int((m.hoverIndex + tries + 1) % placements.size());
      break;
    }
  }
  if (placements.isEmpty())
    ++m.hoverIndex;
  return m.window->hover(at);
}

// The block items alive under the rows area, each with its geometry.
bench::ItemGeometry blockItems(const Mode& m) {
  bench::ItemGeometry items;
  for (QQuickItem* delegate : m.rowsArea->childItems()) {
    for (QQuickItem* item : delegate->childItems()) {
      if (item->objectName().startsWith(u"tl-block-"_s))
        bench::addGeometry(items, item);
    }
  }
  return items;
}

const CalendarDate kToday(SystemClock().now());

void BM_ScrollStep(benchmark::State& state) {
  const auto full = makeMode(seed(2000, kToday));
  const auto empty = makeMode({});
  std::vector<double> ours;
  std::vector<double> floor;
  full->changed = 0;
  for (auto _ : state) {
    settleBoth(*full, *empty);
    const double o = scrollStep(*full);
    settleBoth(*full, *empty);
    floor.push_back(scrollStep(*empty));
    ours.push_back(o);
    state.SetIterationTime(o);
  }
  bench::reportStepSamples(state, ours, floor, 2);
  state.counters["blocks_alive"] = full->model->count();
  state.counters["changed_per_step"] = full->changed / double(state.iterations());
}
BENCHMARK(BM_ScrollStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_PointerFromBlockToBlock(benchmark::State& state) {
  const auto full = makeMode(seed(2000, kToday));
  const auto empty = makeMode({});
  std::vector<double> ours;
  std::vector<double> floor;
  full->changed = 0;
  for (auto _ : state) {
    settleBoth(*full, *empty);
    const double o = hoverStep(*full);
    settleBoth(*full, *empty);
    floor.push_back(hoverStep(*empty));
    ours.push_back(o);
    state.SetIterationTime(o);
  }
  bench::reportStepSamples(state, ours, floor, 2);
  state.counters["blocks_alive"] = full->model->count();
  state.counters["changed_per_step"] = full->changed / double(state.iterations());
}
BENCHMARK(BM_PointerFromBlockToBlock)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Three blocks wholly in the window, away from its auto-scrolling edges, by key with their middle in the
// window; a narrow block has its grips outside, so its middle is always its own surface. The early hours
// of a day fill its top rows, so the window is put at a day's start, today's first; the series' weekdays
// change from date to date, so the days after and before are tried too.
QList<std::pair<QString, QPointF>> threeBlocksInTheWindow(Mode& m) {
  QList<std::pair<QString, QPointF>> picked;
  for (const int day : {0, 1, -1, 2, -2}) {
    m.flick->setProperty("contentX", dayStartX(m, day));
    m.window->settle();
    m.window->settle();
    picked.clear();
    const auto items = blockItems(m);
    for (auto it = items.cbegin(); it != items.cend() && picked.size() < 3; ++it) {
      QQuickItem* item = it.key();
      const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      if (item->width() < 20 || scene.left() < 200 || scene.right() > 1000 || scene.top() < 80 ||
          scene.bottom() > m.view()->height() - 10)
        continue;
      picked.append({item->objectName().mid(9), scene.center()});
    }
    if (picked.size() == 3)
      break;
  }
  return picked;
}

// Three blocks in the window side by side are selected, and the middle one is pressed and dragged the way
// the mouse does it (through the window's input, so the block's own surface takes the press and decides
// when the drag starts). Each step moves the pointer 6 px further, then back again, away from the strip's
// auto-scrolling edges. The floor is a pointer move without a button over the empty mode.
void BM_DragStepOfOneOfThreeSelected(benchmark::State& state) {
  const auto full = makeMode(seed(2000, kToday));
  const auto empty = makeMode({});
  const QList<std::pair<QString, QPointF>> picked = threeBlocksInTheWindow(*full);
  if (picked.size() < 3) {
    state.SkipWithError("fewer than three blocks in the window");
    return;
  }
  auto* selection = qobject_cast<TimelineDragSelection*>(full->root->property("selection").value<QObject*>());
  selection->setSelectedKeys({picked[0].first, picked[1].first, picked[2].first});
  full->window->settle();
  const QPoint press = picked[1].second.toPoint();
  QTest::mousePress(full->view(), Qt::LeftButton, {}, press);
  QTest::mouseMove(full->view(), press + QPoint(10, 0));
  full->window->settle();
  if (!selection->dragInProgress() || !selection->groupDrag()) {
    QTest::mouseRelease(full->view(), Qt::LeftButton, {}, press + QPoint(10, 0));
    state.SkipWithError("the press did not start a group drag");
    return;
  }
  double ours = 0;
  double floor = 0;
  int changed = 0;
  int step = 0;
  const QPointF emptyAt(600, 300);
  for (auto _ : state) {
    ++step;
    const int travel = 10 + 6 * (step % 40 < 20 ? step % 20 : 20 - step % 20);
    const auto before = blockItems(*full);
    const double o = full->window->frame([&] { QTest::mouseMove(full->view(), press + QPoint(travel, 0)); });
    changed += bench::itemChanges(before, blockItems(*full)).changed;
    floor += empty->window->hover(emptyAt + QPointF(step % 2, 0));
    ours += o;
    state.SetIterationTime(o);
  }
  // Let go where the drag began: the drop writes nothing worth keeping.
  QTest::mouseRelease(full->view(), Qt::LeftButton, {}, press + QPoint(10, 0));
  bench::reportSteps(state, ours, floor, 2);
  state.counters["blocks_alive"] = double(blockItems(*full).size());
  state.counters["items_changed_per_step"] = changed / double(state.iterations());
}
BENCHMARK(BM_DragStepOfOneOfThreeSelected)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A new snapshot with one title changed, to its next synchronised frame, against grouping and laying out
// the same data for the same days.
void BM_NewSnapshotAgainstLayout(benchmark::State& state) {
  ActivitiesSnapshot data = seed(2000, kToday);
  const auto full = makeMode(data);
  const int before = full->model->daysBefore();
  const int after = full->model->daysAfter();
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    ++data.revision;
    data.activities[int(data.revision % 1500)].title += u'.';
    const double o = full->window->frame(
        [&] { full->root->setProperty("snapshot", QVariant::fromValue(ActivitiesSnapshotValue(data))); });
    const auto floorStart = Clock::now();
    const TimelineDayActivities g =
        groupTimelineActivities(data.activities, kToday, false, before, after, data.exceptions, {});
    TimelineRowLayoutInput input;
    input.visibleByDay = g.visibleByDay;
    input.allByDay = g.allByDay;
    input.openChildren = TimelineRowLayout::openChildrenByParent(data.activities);
    input.anchorDay = kToday;
    input.daysBefore = before;
    input.now = SystemClock().now();
    input.measureTitleWidth = [&](const QString& title) { return full->model->measureTitle(title); };
    benchmark::DoNotOptimize(TimelineRowLayout::layout(input));
    floor += std::chrono::duration<double>(Clock::now() - floorStart).count();
    ours += o;
    state.SetIterationTime(o);
  }
  const double n = double(state.iterations());
  state.counters["ms"] = ours * 1e3 / n;
  state.counters["layout_ms"] = floor * 1e3 / n;
  state.counters["snapshot_ratio"] = floor > 0 ? ours / floor : 0;
  state.counters["target"] = 2;
}
BENCHMARK(BM_NewSnapshotAgainstLayout)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform waits up to 5 ms before it delivers an asked-for frame, at a random phase:
  // noise in every step and its floor alike, so both are timed without it.
  qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  return bench::runFrameBenchmarks(argc, argv);
}
