// Occurrence expansion, streaks and day statistics of the activities domain.
//
// Expansion runs beside libical's recurrence iterator expanding the same rules over the same year in the
// same run; the counter "ratio" is our time over libical's (below 1 is faster than the floor), and
// "rules_only_ms" the part of our time spent on the rules rather than on building the CalendarDate values.
// The weekly and custom rules map to weeks that start on Monday there, so the occurrence counts of the two
// engines are close but not identical; both are reported.
#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/domain/activity_stats_index.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 1000;

struct Rule {
  Activity activity;
  icalrecurrencetype ical;
  icaltimetype dtstart;
  bool counted = false;
};

QByteArray weekdayList(const QList<qint64>& days) {
  static const char* const kNames[] = {"", "MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  QByteArray list;
  for (const int d : days) {
    if (!list.isEmpty())
      list += ',';
    list += kNames[d];
  }
  return list;
}

// The activity's rule as an RRULE, as near as the two rule sets allow.
QByteArray rruleOf(const Activity& a) {
  const QByteArray interval = ";INTERVAL=" + QByteArray::number(std::max<qint64>(a.repeatInterval, 1));
  QByteArray rule;
  switch (a.periodicity) {
    case ActivityPeriodicity::daily:
      rule = "FREQ=DAILY" + interval;
      break;
    case ActivityPeriodicity::weekdays:
      rule = "FREQ=DAILY" + interval + ";BYDAY=MO,TU,WE,TH,FR";
      break;
    case ActivityPeriodicity::weekends:
      rule = "FREQ=DAILY" + interval + ";BYDAY=SA,SU";
      break;
    case ActivityPeriodicity::weekly:
    case ActivityPeriodicity::custom:
      rule = "FREQ=WEEKLY" + interval + ";WKST=MO;BYDAY=" + weekdayList(a.repeatDays);
      break;
    case ActivityPeriodicity::monthly:
      if (a.monthlyPattern == MonthlyPattern::lastDayOfMonth) {
        rule = "FREQ=MONTHLY" + interval + ";BYMONTHDAY=-1";
      } else if (a.monthlyPattern == MonthlyPattern::weekOfMonth) {
        rule = "FREQ=MONTHLY" + interval + ";BYDAY=" + QByteArray::number(*a.weekOfMonth) +
               weekdayList({a.dueDate->weekday()});
      } else {
        QByteArray days;
        for (const int d : a.repeatDays)
          days += (days.isEmpty() ? "" : ",") + QByteArray::number(d);
        rule = "FREQ=MONTHLY" + interval + ";BYMONTHDAY=" + days;
      }
      break;
    case ActivityPeriodicity::yearly:
      rule = "FREQ=YEARLY" + interval;
      break;
    case ActivityPeriodicity::none:
      break;
  }
  if (a.repeatCount)
    rule += ";COUNT=" + QByteArray::number(*a.repeatCount);
  return rule;
}

icaltimetype icalDate(const CalendarDate& day) {
  // Through the text form: a value assembled field by field iterates wrongly in this libical.
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", day.year(), day.month(), day.day());
  return icaltime_from_string(text);
}

// 1,000 recurring activities of every rule, a fifth of them old weekly and monthly series with a repeat
// count that are still running in the measured year.
QList<Rule> makeRules() {
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  QList<Rule> rules;
  for (int i = 0; i < kActivities; ++i) {
    Activity a;
    a.id = u"a%1"_s.arg(i);
    a.title = a.id;
    a.dueDate = CalendarDate(2025, 1, 1).addDays(-pick(0, 700));
    switch (i % 10) {
      case 0:
        a.periodicity = ActivityPeriodicity::daily;
        a.repeatInterval = pick(1, 3);
        break;
      case 1:
        a.periodicity = ActivityPeriodicity::weekdays;
        break;
      case 2:
        a.periodicity = ActivityPeriodicity::weekends;
        break;
      case 3:
        a.periodicity = ActivityPeriodicity::weekly;
        a.repeatDays = {1, 3, 5};
        break;
      case 4:
        a.periodicity = ActivityPeriodicity::custom;
        a.repeatInterval = 2;
        a.repeatDays = {2, 4};
        break;
      case 5:
        a.periodicity = ActivityPeriodicity::monthly;
        a.repeatDays = {1, 15};
        break;
      case 6:
        a.periodicity = ActivityPeriodicity::monthly;
        a.monthlyPattern = i % 20 == 6 ? MonthlyPattern::lastDayOfMonth : MonthlyPattern::weekOfMonth;
        a.weekOfMonth = i % 40 == 16 ? -1 : 2;
        break;
      case 7:
        a.periodicity = ActivityPeriodicity::yearly;
        break;
      case 8:
        // Old weekly series with a repeat count, ten to fifteen years old.
        a.periodicity = ActivityPeriodicity::weekly;
        a.dueDate = CalendarDate(2012, 1, 2).addDays(7 * pick(0, 260));
        a.repeatDays = {1, 4};
        a.repeatCount = 2 * 52 * 16;
        break;
      case 9:
        // Old monthly series with a repeat count.
        a.periodicity = ActivityPeriodicity::monthly;
        a.dueDate = CalendarDate(2010, 1, 1).addDays(pick(0, 1500));
        a.repeatDays = {a.dueDate->day()};
        a.repeatCount = 12 * 20;
        break;
    }
    Rule rule{a, icalrecurrencetype_from_string(rruleOf(a).constData()), icalDate(*a.dueDate),
              a.repeatCount.has_value()};
    rules.append(rule);
  }
  return rules;
}

const QList<Rule>& rules() {
  static const QList<Rule> all = makeRules();
  return all;
}

const CalendarDate kFrom(2025, 1, 1);
const CalendarDate kTo(2025, 12, 31);

qint64 expandOurs() {
  qint64 count = 0;
  for (const Rule& r : rules())
    count += ActivityRecurrence::getOccurrencesInRange(r.activity, kFrom, kTo).size();
  return count;
}

// The same expansion without turning the days into CalendarDate values, which each cost a conversion to
// local time: what the rules themselves cost.
qint64 expandRulesOnly() {
  const CivilDay from = CivilDay::of(kFrom);
  const CivilDay to = CivilDay::of(kTo);
  qint64 count = 0;
  for (const Rule& r : rules())
    RecurrenceRule(r.activity).forEachOccurrence(from, to, [&](CivilDay) { ++count; });
  return count;
}

qint64 expandIcal() {
  const icaltimetype from = icalDate(kFrom);
  const icaltimetype to = icalDate(kTo);
  qint64 count = 0;
  for (const Rule& r : rules()) {
    icalrecur_iterator* it = icalrecur_iterator_new(r.ical, r.dtstart);
    // libical can only start late in a rule without COUNT; a counted one is walked from its start.
    if (!r.counted && icaltime_compare_date_only(r.dtstart, from) < 0)
      icalrecur_iterator_set_start(it, from);
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
      if (icaltime_compare_date_only(t, to) > 0)
        break;
      if (icaltime_compare_date_only(t, from) >= 0)
        ++count;
    }
    icalrecur_iterator_free(it);
  }
  return count;
}

void BM_OccurrencesInRangeAgainstLibical(benchmark::State& state) {
  rules();
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double floorSeconds = 0;
  double rulesOnlySeconds = 0;
  qint64 ours = 0;
  qint64 ical = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours = expandOurs();
    const auto t1 = Clock::now();
    ical = expandIcal();
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(expandRulesOnly());
    rulesOnlySeconds += std::chrono::duration<double>(Clock::now() - t2).count();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += o;
    floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  state.counters["occurrences"] = double(ours);
  state.counters["libical_occurrences"] = double(ical);
  state.counters["libical_ms"] = floorSeconds * 1e3 / double(state.iterations());
  state.counters["rules_only_ms"] = rulesOnlySeconds * 1e3 / double(state.iterations());
  state.counters["ratio"] = floorSeconds > 0 ? oursSeconds / floorSeconds : 0;
}

// One question about the last week of a counted series, by the series' age in years (first argument) and
// its rule (second: 0 weekly on two days, 1 monthly on a day of the month): the answer costs the same however
// old the series is.
void BM_OccursOnDayByAgeOfCountedSeries(benchmark::State& state) {
  const int years = int(state.range(0));
  Activity a;
  a.id = u"w"_s;
  if (state.range(1) == 0) {
    a.periodicity = ActivityPeriodicity::weekly;
    a.repeatDays = {1, 4};
  } else {
    a.periodicity = ActivityPeriodicity::monthly;
    a.repeatDays = {29};
  }
  a.dueDate = CalendarDate(2025 - years, 1, 29);
  a.repeatCount = 1'000'000;
  const CalendarDate day(2025, 12, 29);
  for (auto _ : state)
    benchmark::DoNotOptimize(ActivityRecurrence::occursOnDay(a, day));
}

Activity dailyHabitWithThreeYears() {
  Activity a;
  a.id = u"daily"_s;
  a.periodicity = ActivityPeriodicity::daily;
  a.dueDate = CalendarDate(2023, 1, 1);
  for (CalendarDate d = *a.dueDate; d <= CalendarDate(2025, 12, 31); d = d.addDays(1)) {
    // A missed day now and then, so the best streak has runs to compare.
    if (d.day() != 13)
      a.completedDates.append(d);
  }
  return a;
}

Activity countedWeeklyHabit() {
  Activity a;
  a.id = u"weekly"_s;
  a.periodicity = ActivityPeriodicity::weekly;
  a.repeatDays = {1, 4};
  a.dueDate = CalendarDate(2023, 1, 2);
  a.repeatCount = 400;
  for (const CalendarDate& d :
       ActivityRecurrence::getOccurrencesInRange(a, *a.dueDate, CalendarDate(2025, 12, 31))) {
    a.completedDates.append(d);
  }
  return a;
}

void BM_Streaks(benchmark::State& state) {
  const Activity habit = state.range(0) == 0 ? dailyHabitWithThreeYears() : countedWeeklyHabit();
  const auto index = ActivityStatsIndex::build({habit}, ActivityExceptionIndex::empty());
  const CalendarDate today(2025, 12, 31);
  int best = 0;
  for (auto _ : state)
    best = index.streaks(today).first().best;
  state.counters["best"] = best;
  state.counters["completed_days"] = double(habit.completedDates.size());
}

void BM_DayStats370(benchmark::State& state) {
  QList<Activity> activities;
  for (const Rule& r : rules()) {
    Activity a = r.activity;
    if (a.id.endsWith(u'0') || a.id.endsWith(u'5')) {
      // Every fifth activity a one-off, some of them over several days.
      a.periodicity = ActivityPeriodicity::none;
      a.dueDate = CalendarDate(2025, 1, 1).addDays(int(a.id.mid(1).toInt() % 365));
      if (a.id.endsWith(u'5'))
        a.endDate = a.dueDate->addDays(3);
    }
    for (const int d : {3, 10, 17})
      a.completedDates.append(CalendarDate(2025, 3, d));
    activities.append(a);
  }
  const CalendarDate first(2025, 1, 1);
  qint64 planned = 0;
  for (auto _ : state) {
    // A fresh index each time, so every day is computed rather than found.
    const auto index = ActivityStatsIndex::build(activities, ActivityExceptionIndex::empty());
    planned = 0;
    for (int i = 0; i < 370; ++i)
      planned += index.dayStats(first.addDays(i)).planned.size();
  }
  state.counters["planned"] = double(planned);
}

}  // namespace

BENCHMARK(BM_OccurrencesInRangeAgainstLibical)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OccursOnDayByAgeOfCountedSeries)
    ->ArgsProduct({{1, 10, 40}, {0, 1}})
    ->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Streaks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayStats370)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
