// Layout of the desktop timeline over 2,000 seeded activities: grouping against the day query of the
// domain over the same days, a growth step of five days against a full grouping of the grown range, and
// the row layout against one pass computing every block's left, width and cached title width. The
// counter "ratio" is the first time over the second, measured in the same run.
//
// Targets and Release figures (8 cores under a load of 14-28, three runs): grouping <= 1.5: 0.6-1.1 over
// 15 days, 0.3-1.2 over 100; growth step <= 0.5: 0.15-0.32; row layout <= 3: 1.9-2.2 at 200 blocks and
// 2.3-2.6 at 2,000 (into a new list each time, "fresh_ratio": 1.9-2.4), cost per block at 2,000 over 200:
// 1.0-1.3 (target 1.5). Before: 16-42 and 18-52, the per-block cost growing with the count.
#include "core/time/local_zone.h"
#include "features/activities/domain/occurrence_queries.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "features/activities/presentation/timeline/timeline_row_layout.h"
#include "support/bench_run.h"

#include <QHash>
#include <QList>

#include <ctime>
#include <functional>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

const CalendarDate kAnchor(2026, 6, 10);

struct Data {
  QList<Activity> activities;
  ActivityExceptionIndex exceptions;
};

// 1,500 timed one-offs over the rendered range, 500 series of mixed rules, 200 exceptions, 300 children
// under 60 parents.
Data seed(int days) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  Data data;
  const int half = days / 2;
  for (int i = 0; i < 1500; ++i) {
    Activity a;
    a.id = u"o"_s + QString::number(i);
    a.title = u"One-off activity "_s + QString::number(i % 97);
    a.createdAt = DateTime::local(2026, 1, 1);
    const CalendarDate day = kAnchor.addDays(pick(days) - half);
    a.dueDate = day;
    a.dueTime = DateTime::local(day.year(), day.month(), day.day(), pick(24), pick(4) * 15);
    if (i % 3 != 0)
      a.endTime = a.dueTime->add(Microseconds(qint64(15 + pick(8) * 15) * 60'000'000));
    if (i < 300)
      a.parentActivityId = u"o"_s + QString::number(300 + i % 60);
    data.activities << a;
  }
  const ActivityPeriodicity rules[] = {ActivityPeriodicity::daily, ActivityPeriodicity::weekdays,
                                       ActivityPeriodicity::weekly, ActivityPeriodicity::monthly};
  QList<ActivityException> rows;
  for (int i = 0; i < 500; ++i) {
    Activity a;
    a.id = u"s"_s + QString::number(i);
    a.title = u"Series "_s + QString::number(i % 53);
    a.createdAt = DateTime::local(2026, 1, 1);
    a.periodicity = rules[i % 4];
    if (a.periodicity == ActivityPeriodicity::weekly)
      a.repeatDays = {qint64(1 + i % 7)};
    const CalendarDate start = kAnchor.addDays(-half - 30);
    a.dueDate = start;
    a.dueTime = DateTime::local(start.year(), start.month(), start.day(), pick(24), pick(4) * 15);
    a.endTime = a.dueTime->add(Microseconds(qint64(30) * 60'000'000));
    data.activities << a;
    if (i < 200) {
      ActivityException row;
      row.id = u"x"_s + QString::number(i);
      row.seriesId = a.id;
      const CalendarDate day = kAnchor.addDays(pick(days) - half);
      row.originalDate = day.value();
      row.overrideDueTime = DateTime::local(day.year(), day.month(), day.day(), pick(24));
      rows << row;
    }
  }
  data.exceptions = ActivityExceptionIndex::of(rows);
  return data;
}

// This thread's processor time: what the code costs, without the time other processes of a busy machine
// hold the processor.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double seconds(const std::function<void()>& run, int repeat) {
  const double start = threadSeconds();
  for (int i = 0; i < repeat; ++i)
    run();
  return (threadSeconds() - start) / repeat;
}

// The two timed in alternating rounds, each keeping its best round: on a shared machine the other
// processes only ever add time, and alternating spreads a busy stretch over both.
std::pair<double, double> bestOf(int rounds, const std::function<void()>& first,
                                 const std::function<void()>& second, int repeat) {
  double a = std::numeric_limits<double>::infinity();
  double b = a;
  for (int round = 0; round < rounds; ++round) {
    a = std::min(a, seconds(first, repeat));
    b = std::min(b, seconds(second, repeat));
  }
  return {a, b};
}

void BM_GroupingAgainstDayQuery(benchmark::State& state) {
  const int days = int(state.range(0));
  const Data data = seed(days);
  const int half = days / 2;
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    std::tie(ours, floor) = bestOf(
        days > 20 ? 3 : 7,
        [&] {
          benchmark::DoNotOptimize(groupTimelineActivities(data.activities, kAnchor, false, half,
                                                           days - half - 1, data.exceptions, {}));
        },
        [&] {
          for (int n = -half; n < days - half; ++n) {
            const CalendarDate day = kAnchor.addDays(n);
            benchmark::DoNotOptimize(activitiesForDay(
                data.activities, data.exceptions, day.value(),
                [&](const Activity& a) { return data.exceptions.applyExceptionTo(a, day.value()); }));
          }
        },
        1);
  }
  state.counters["ratio"] = ours / floor;
  state.counters["target"] = 1.5;
}
BENCHMARK(BM_GroupingAgainstDayQuery)->Arg(15)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GrowthStepAgainstFullGrouping(benchmark::State& state) {
  const Data data = seed(20);
  double step = 0;
  double full = 0;
  for (auto _ : state) {
    TimelineGroupingCache cache;
    cache.group(data.activities, data.exceptions, 1, kAnchor, false, 7, 7, {});
    std::tie(step, full) = bestOf(
        7,
        [&] {
          TimelineGroupingCache grown = cache;
          benchmark::DoNotOptimize(
              grown.group(data.activities, data.exceptions, 1, kAnchor, false, 7, 12, {}));
        },
        [&] {
          benchmark::DoNotOptimize(
              groupTimelineActivities(data.activities, kAnchor, false, 7, 12, data.exceptions, {}));
        },
        1);
  }
  state.counters["ratio"] = step / full;
  state.counters["target"] = 0.5;
}
BENCHMARK(BM_GrowthStepAgainstFullGrouping)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RowLayoutAgainstGeometryPass(benchmark::State& state) {
  const int blocks = int(state.range(0));
  Data data = seed(100);
  const TimelineDayActivities g =
      groupTimelineActivities(data.activities, kAnchor, false, 50, 49, data.exceptions, {});
  // Keep the first `blocks` blocks.
  QMap<int, QList<Activity>> visible;
  int kept = 0;
  for (auto it = g.visibleByDay.cbegin(); it != g.visibleByDay.cend() && kept < blocks; ++it) {
    QList<Activity> rows = it.value().toList().mid(0, blocks - kept);
    kept += int(rows.size());
    visible.insert(it.key(), rows);
  }
  QHash<QString, double> widths;
  for (const Activity& a : data.activities)
    widths.insert(a.title, 6.5 * a.title.size());
  TimelineRowLayoutInput input;
  input.visibleByDay = visible;
  input.allByDay = visible;
  input.openChildren = TimelineRowLayout::openChildrenByParent(data.activities);
  input.anchorDay = kAnchor;
  input.daysBefore = 50;
  input.now = DateTime::local(2026, 6, 10, 12);
  input.measureTitleWidth = [&](const QString& t) { return widths.value(t); };
  double layout = 0;
  double fresh = 0;
  double floor = 0;
  // The view lays out into the placements it keeps (see DesktopTimelineModel::relayout), so the timed
  // layout writes into a list that already held a layout of these blocks.
  QList<TimelineBlockPlacement> out;
  TimelineRowLayout::layoutInto(input, out);
  for (auto _ : state) {
    // Rounds alternate the three, and each keeps its best round: on a shared machine the other
    // processes only ever add time.
    layout = fresh = floor = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 15; ++round) {
      layout = std::min(layout, seconds(
                                    [&] {
                                      TimelineRowLayout::layoutInto(input, out);
                                      benchmark::DoNotOptimize(out.constData());
                                    },
                                    3));
      fresh =
          std::min(fresh, seconds([&] { benchmark::DoNotOptimize(TimelineRowLayout::layout(input)); }, 3));
      floor = std::min(floor, seconds(
                                  [&] {
                                    double sum = 0;
                                    for (auto it = visible.cbegin(); it != visible.cend(); ++it) {
                                      for (const Activity& a : it.value())
                                        sum += TimelineBlockGeometry::leftFor(a, it.key(), 50) +
                                               TimelineBlockGeometry::widthFor(a) + widths.value(a.title);
                                    }
                                    benchmark::DoNotOptimize(sum);
                                  },
                                  3));
    }
  }
  state.counters["blocks"] = kept;
  state.counters["ratio"] = layout / floor;
  // Into a new list each time, for comparison.
  state.counters["fresh_ratio"] = fresh / floor;
  state.counters["target"] = 3;
  state.counters["us_per_block"] = layout * 1e6 / std::max(kept, 1);
}
BENCHMARK(BM_RowLayoutAgainstGeometryPass)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the application does: the zone read once, not looked up again on every local-time conversion.
  pinLocalTimeZone();
  return bench::runBenchmarks(argc, argv);
}
