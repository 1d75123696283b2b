// The sections and tree of the activities list for one day, beside a floor measured in the same run: one
// pass of the day's occurrence test over the same list. The counter "ratio" is ours over the floor's.
//
// Target: ratio <= 2.5. Release, 8 cores under a load of 14-35: 3.5-3.6 while every listed activity was
// copied into its bucket and each record's day was worked out again per question; 2.2-2.3 since the
// buckets refer to the walked list (copying only what the day's overrides change), the day's questions
// use its key made once, and the parents' titles are looked up for the few ids asked for; 1.95-2.0 (load
// 24; callgrind instruction ratio 1.36) since the resolved records' list is reserved before it fills.
#include "core/time/local_zone.h"
#include "features/activities/domain/occurrence_queries.h"
#include "features/activities/presentation/list/activity_list_sections.h"
#include "support/bench_run.h"

#include <QList>
#include <QString>

#include <ctime>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 2000;

// Recurring activities with exceptions, dated and undated one-offs, and three levels of parents.
struct Data {
  QList<Activity> activities;
  ActivityExceptionIndex index;
};

Data makeData() {
  Data data;
  QList<ActivityException> rows;
  for (int i = 0; i < kActivities; ++i) {
    Activity a;
    a.id = u"a"_s + QString::number(i);
    a.title = a.id;
    a.createdAt = DateTime::local(2025, 1, 1 + i % 28, i % 24);
    switch (i % 4) {
      case 0:
        a.periodicity = ActivityPeriodicity::daily;
        a.dueDate = CalendarDate(2025, 1, 1);
        a.dueTime = DateTime::local(2025, 1, 1, i % 24, i % 60);
        if (i % 8 == 0) {
          ActivityException e;
          e.id = u"e"_s + QString::number(i);
          e.seriesId = a.id;
          e.originalDate = CalendarDate(2025, 3, 12);
          e.overrideTitle = u"moved"_s;
          e.overrideDueTime = DateTime::local(2025, 3, 12, 8, 0);
          rows << e;
        }
        break;
      case 1:
        a.dueDate = CalendarDate(2025, 3, 1 + i % 28);
        a.dueTime = DateTime::local(2025, 3, 1 + i % 28, i % 24, 0);
        break;
      case 2:
        a.sortOrder = i;
        break;
      default:
        a.dueDate = CalendarDate(2025, 3, 12);
        break;
    }
    // Three levels: every third activity hangs under the one before it.
    if (i % 3 != 0)
      a.parentActivityId = u"a"_s + QString::number(i - 1);
    data.activities << a;
  }
  data.index = ActivityExceptionIndex::of(rows);
  return data;
}

// This thread's processor time: what the code costs, without the time other processes of a busy machine
// hold the processor.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_ListSectionsOfOneDay(benchmark::State& state) {
  const Data data = makeData();
  const DateTime day = CalendarDate(2025, 3, 12);
  bench::FloorTally tally(state);
  for (auto _ : state) {
    const double floorStart = threadSeconds();
    int matching = 0;
    for (const Activity& a : data.activities)
      matching += occurrenceExistsOn(a, data.index, day) && !isOccurrenceCompletedOn(a, data.index, day);
    benchmark::DoNotOptimize(matching);
    const double oursStart = threadSeconds();
    const auto buckets = ActivityListSections::sortIntoSections(data.activities, data.index, day, false);
    const auto rows =
        ActivityListSections::rowsFor(buckets, data.activities, [](const QString&) { return true; });
    benchmark::DoNotOptimize(rows);
    const double end = threadSeconds();
    tally.add(end - oursStart, oursStart - floorStart);
  }
  tally.report();
}
BENCHMARK(BM_ListSectionsOfOneDay)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sectioning alone, without the tree.
void BM_SectionsOnly(benchmark::State& state) {
  const Data data = makeData();
  const DateTime day = CalendarDate(2025, 3, 12);
  for (auto _ : state)
    benchmark::DoNotOptimize(ActivityListSections::sortIntoSections(data.activities, data.index, day, false));
}
BENCHMARK(BM_SectionsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the application does: the zone read once, not looked up again on every local-time conversion.
  pinLocalTimeZone();
  return bench::runBenchmarks(argc, argv);
}
