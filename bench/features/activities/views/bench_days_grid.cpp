// The overlap layout of the days grid over a crowded week.
//
// Ours: the slots of each of 7 days and the column width they need. Floor, in the same run: each
// occurrence's visible hours and one sort of each day by start, longer first, list position — the least
// any layout in that order must do. "ratio" is ours over the floor; "per_occurrence" compares sizes.
#include "core/time/local_zone.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/days/day_activities_projection.h"
#include "features/activities/presentation/days/day_block_slots.h"
#include "support/bench_run.h"

#include <algorithm>
#include <numeric>

using namespace quelta;

namespace {

const CalendarDate kFirst(2026, 10, 22);  // the week holds the autumn clock change

// `occurrences` timed occurrences over 7 days: one in twenty is a daily series (seen on every day, with
// a moved occurrence on some days), the rest one-offs of mixed starts and lengths, every fifth a child.
ActivitiesSnapshot week(int occurrences) {
  ActivitiesSnapshot s;
  QList<ActivityException> rows;
  const int series = occurrences / 20;
  for (int i = 0; i < series; ++i) {
    Activity a;
    a.id = QStringLiteral("s%1").arg(i);
    a.title = a.id;
    a.periodicity = ActivityPeriodicity::daily;
    a.dueDate = kFirst.addDays(-3);
    a.dueTime = DateTime::local(2026, 10, 19, 6 + i % 14, (i * 15) % 60);
    a.endTime = a.dueTime->add(std::chrono::minutes(30 + (i % 4) * 15));
    a.createdAt = DateTime::local(2026, 1, 1, 0, i % 60);
    s.activities.append(a);
    ActivityException moved;
    moved.id = QStringLiteral("x%1").arg(i);
    moved.seriesId = a.id;
    moved.originalDate = kFirst.addDays(i % 7);
    moved.overrideDueTime = DateTime::local(kFirst.year(), kFirst.month(), kFirst.day() + i % 7, 20, 0);
    rows.append(moved);
  }
  const int oneOffs = occurrences - series * 7;
  for (int i = 0; i < oneOffs; ++i) {
    const CalendarDate day = kFirst.addDays(i % 7);
    const int start = (i * 37) % (22 * 60);
    Activity a;
    a.id = QStringLiteral("a%1").arg(i);
    a.title = a.id;
    a.dueDate = day;
    a.dueTime = DateTime::local(day.year(), day.month(), day.day(), start / 60, start % 60);
    a.endTime = a.dueTime->add(std::chrono::minutes(15 + (i * 53) % 180));
    a.createdAt = DateTime::local(2026, 1, 1, 0, i % 60);
    if (i % 5 == 4)
      a.parentActivityId = QStringLiteral("a%1").arg(i - 1);
    s.activities.append(a);
  }
  s.exceptions = ActivityExceptionIndex::of(rows);
  s.revision = 1;
  return s;
}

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

}  // namespace

int main(int argc, char** argv) {
  // As the application does: the zone read once, not looked up again on every local-time conversion.
  quelta::pinLocalTimeZone();
  return quelta::bench::runBenchmarks(argc, argv);
}
