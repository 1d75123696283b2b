// The overlap layout of the days grid over a crowded week.
//
// Ours: the slots of each of 7 days and the column width they need. Floor, in the same run: each
// occurrence's visible hours and one sort of each day by start, longer first, list position — the least
// any layout in that order must do. "ratio" is ours over the floor; "per_occurrence" compares sizes.
#include "core/time/local_zone.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/days/day_activities_projection.h"
#include "features/activities/presentation/days/day_block_slots.h"
#include "features/activities/views/days_week_seed.h"
#include "support/bench_run.h"

#include <algorithm>
#include <numeric>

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

}  // namespace

int main(int argc, char** argv) {
  // As the application does: the zone read once, not looked up again on every local-time conversion.
  quelta::pinLocalTimeZone();
  return quelta::bench::runBenchmarks(argc, argv);
}
