/*
 * Supplies the statistics screen with figures computed in the background. New input leads to
 * rebuild, which runs compute on a worker thread; its finished handler swaps in the whole result
 * and emits computed. Until the first result the readers return empty values, and later they keep
 * serving the previous result while a new run is under way. The selected day takes a separate path
 * through cubit_ and starts no computation.
 */
#include "features/activities/presentation/statistics_model.h"

#include "core/time/clock.h"
#include "features/activities/views/day_stats_summaries.h"
#include "shared/pickers/pickers_qml.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace quelta {

namespace {

// Converts to local time before cutting off the time: 22:30 UTC seen at UTC+3 is 01:30, so it
// belongs to the next day.
CalendarDate dayOf(const QDateTime& value) {
  const QDate date = value.toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

// DateTime counts microseconds and Qt milliseconds, hence the division by 1000.
QDateTime toQt(const CalendarDate& day) {
  return QDateTime::fromMSecsSinceEpoch(day.value().toLocal().microsecondsSinceEpoch() / 1000);
}

}  // namespace

// Starts with a cubit on the system's current day, so selectedDay can be read before openOn is
// called.
StatisticsModel::StatisticsModel(QObject* parent)
    : QObject(parent), cubit_(std::make_unique<StatisticsCubit>(std::nullopt, SystemClock().now())) {}

QDateTime StatisticsModel::selectedDay() const {
  return toQt(cubit_->state().selectedDay);
}

void StatisticsModel::openOn(const QDateTime& day) {
  // A copy, because the cubit that holds this state is replaced below. The signal is sent only if
  // the date really differs.
  const CalendarDate before = cubit_->state().selectedDay;
  const QDateTime now = today_.isValid() ? today_ : QDateTime::currentDateTime();
  cubit_ = std::make_unique<StatisticsCubit>(
      day.isValid() ? std::optional<DateTime>(dayOf(day).value()) : std::nullopt, dayOf(now).value());
  if (!(cubit_->state().selectedDay == before))
    Q_EMIT selectedDayChanged();
}

// An invalid day is ignored here, whereas openOn falls back to today.
void StatisticsModel::selectDay(const QDateTime& day) {
  if (!day.isValid())
    return;
  const CalendarDate before = cubit_->state().selectedDay;
  cubit_->selectDay(dayOf(day).value());
  if (!(cubit_->state().selectedDay == before))
    Q_EMIT selectedDayChanged();
}

StatisticsModel::~StatisticsModel() = default;

// An unchanged revision needs no new run. Before completion the snapshot is stored regardless,
// since its revision may equal that of the default one held so far.
void StatisticsModel::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  if (complete_ && snapshot.snapshot().revision == snapshot_.snapshot().revision)
    return;
  snapshot_ = snapshot;
  rebuild();
}

QDateTime StatisticsModel::today() const {
  return today_;
}

void StatisticsModel::setToday(const QDateTime& today) {
  if (today == today_)
    return;
  today_ = today;
  rebuild();
}

CalendarDate StatisticsModel::todayDate() const {
  return dayOf(today_.isValid() ? today_ : QDateTime::currentDateTime());
}

// Runs the first computation once QML has set the initial properties, instead of one run for each
// of them.
void StatisticsModel::componentComplete() {
  complete_ = true;
  rebuild();
}

// Static and fed by value, so the worker reads no member that the object's own thread may change
// meanwhile.
std::shared_ptr<const StatisticsModel::Result> StatisticsModel::compute(QList<Activity> activities,
                                                                        ActivityExceptionIndex exceptions,
                                                                        CalendarDate today) {
  auto result = std::make_shared<Result>();
  result->index =
      std::make_shared<const ActivityStatsIndex>(ActivityStatsIndex::build(activities, exceptions));
  const HeatmapRange range = StatisticsRules::heatmapRange(today);
  result->year = result->index->rangeStats(range.dayCount, range.first);
  result->streaks = result->index->streaks(today);
  return result;
}

void StatisticsModel::rebuild() {
  if (!complete_) {
    Q_EMIT inputChanged();
    return;
  }
  // Raised before inputChanged, so listeners already see a generation ahead of appliedGeneration
  // while the run is pending.
  const int generation = ++generation_;
  Q_EMIT inputChanged();
  using Future = std::shared_ptr<const Result>;
  // A child of this object: once the screen is gone no result arrives; the worker ends on its copies.
  auto* watcher = new QFutureWatcher<Future>(this);
  // Connected before setFuture below, so that a run that ends at once is not missed.
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    // If run 4 ends after run 5 has started, its generation no longer matches and it is dropped. A
    // future that finished without a value is skipped too, as there is nothing to read.
    if (generation != generation_ || watcher->future().resultCount() == 0)
      return;
    result_ = watcher->result();
    applied_ = generation;
    Q_EMIT computed();
  });
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  watcher->setFuture(
      QtConcurrent::run(&StatisticsModel::compute, data.activities, data.exceptions, todayDate()));
}

QVariantList StatisticsModel::streaks() const {
  QVariantList out;
  if (!result_)
    return out;
  for (const StreakStats& streak : result_->streaks) {
    out.append(QVariantMap{{QStringLiteral("activity"), QVariant::fromValue(ActivityValue(streak.activity))},
                           {QStringLiteral("title"), streak.activity.title},
                           {QStringLiteral("current"), streak.current},
                           {QStringLiteral("best"), streak.best}});
  }
  return out;
}

int StatisticsModel::heatmapDays() const {
  return result_ ? int(result_->year.days.size()) : 0;
}

// Before the first result, a map with only nothingPlanned stands for an empty day.
QVariantMap StatisticsModel::daySummary(const QDateTime& day, bool russian) const {
  if (!result_)
    return {{QStringLiteral("nothingPlanned"), true}};
  return PickersQml::summaryToVariant(
      DayStatsSummaries::summarize(result_->index->dayStats(dayOf(day)), 8, russian));
}

// The bars cover a rolling week, so the first can fall on any weekday. Labels are therefore looked
// up by weekday, where Monday is 1: a Wednesday is 3 and takes index 2, "We".
QVariantList StatisticsModel::week(const QDateTime& day, bool russian) const {
  QVariantList out;
  if (!result_)
    return out;
  static const QStringList english{QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"),
                                   QStringLiteral("Th"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                   QStringLiteral("Su")};
  static const QStringList russianNames{QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
                                        QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"),
                                        QStringLiteral("Вс")};
  const CalendarDate first = StatisticsRules::weekStart(dayOf(day));
  const RangeStats range = result_->index->rangeStats(7, first);
  for (const DayStats& stats : range.days) {
    const int planned = int(stats.planned.size());
    const int completed = int(stats.completed.size());
    out.append(QVariantMap{
        {QStringLiteral("date"), toQt(stats.day)},
        {QStringLiteral("label"), (russian ? russianNames : english).value(stats.day.weekday() - 1)},
        {QStringLiteral("day"), stats.day.day()},
        {QStringLiteral("planned"), planned},
        {QStringLiteral("completed"), completed},
        {QStringLiteral("height"), StatisticsRules::barHeight(completed, planned).value_or(-1)},
        {QStringLiteral("complete"), StatisticsRules::barIsComplete(completed, planned)}});
  }
  return out;
}

QVariant StatisticsModel::dayColor(const QDateTime& day, const AppColors& colors) const {
  if (!result_)
    return {};
  const DayStats stats = result_->index->dayStats(dayOf(day));
  const auto color = colors.completionColor(int(stats.completed.size()), int(stats.planned.size()));
  return color ? QVariant(*color) : QVariant();
}

// Days without a completion colour get a fill colour, so the list stays as long as heatmapDays.
QVariantList StatisticsModel::heatmapColors(const AppColors& colors) const {
  QVariantList out;
  if (!result_)
    return out;
  for (const DayStats& day : result_->year.days)
    out.append(StatisticsRules::heatmapColor(day, colors));
  return out;
}

}  // namespace quelta

#include "moc_statistics_model.cpp"
