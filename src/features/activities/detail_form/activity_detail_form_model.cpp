/*
 * Presents the form's state holder to a view as Qt values and signals. A setter converts its input
 * to domain types, calls the cubit and passes the resulting state to apply, which compares it with
 * the copy in state_ and signals the groups of values that differ. The cubit's stream leads to the
 * same apply, so changes made elsewhere reach the view as well. Getters mostly convert from that
 * copy, while questions about recurrence go to ActivityRecurrenceRules. Setters have no effect
 * until a cubit is set.
 */
#include "features/activities/detail_form/activity_detail_form_model.h"

#include "features/activities/detail_form/activity_recurrence_rules.h"
#include "shared/theme/icon_catalogue.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Gives midnight in local time, the counterpart of the local conversion in dateOf. No date is an
// invalid QVariant rather than a null date.
QVariant dateValue(const std::optional<CalendarDate>& date) {
  if (!date)
    return {};
  return QDateTime(QDate(date->year(), date->month(), date->day()), QTime(0, 0));
}

// Minutes since midnight: 14:30 becomes 870. Midnight is 0, which stays distinct from no time, an
// invalid QVariant.
QVariant timeValue(const std::optional<TimeOfDay>& time) {
  if (!time)
    return {};
  return time->hour * 60 + time->minute;
}

std::optional<CalendarDate> dateOf(const QVariant& value) {
  const QDateTime at = value.toDateTime();
  if (!value.isValid() || value.isNull() || !at.isValid())
    return std::nullopt;
  // The day is taken after conversion to local time. In a zone three hours ahead of UTC, 22:00 UTC
  // on 4 May is 01:00 on 5 May, so the result is 5 May; without the conversion it would be the day
  // before.
  const QDate day = at.toLocalTime().date();
  return CalendarDate(day.year(), day.month(), day.day());
}

std::optional<TimeOfDay> timeOf(const QVariant& value) {
  bool ok = false;
  const int minutes = value.toInt(&ok);
  // Numbers outside 0 to 1439 count as no time instead of being clamped: 1439 gives 23:59, while
  // 1440 gives none.
  if (!value.isValid() || value.isNull() || !ok || minutes < 0 || minutes >= 24 * 60)
    return std::nullopt;
  return TimeOfDay{minutes / 60, minutes % 60};
}

// A synced number may hold anything 64 bits can; the fields show what fits in theirs.
int shownNumber(qint64 value) {
  // A plain cast would wrap: 5000000000 would show as 705032704 instead of 2147483647. Only the
  // shown number is clamped; state_ keeps the full value.
  return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Takes the enumerators to run from 0 to `last` without gaps, so -1 becomes the first and 99 the
// last. `last` must name the highest one; an enumerator added after it cannot be reached until the
// calls below name it.
template <typename E>
E clampedEnum(int value, E last) {
  return static_cast<E>(std::clamp(value, 0, int(last)));
}

}  // namespace

ActivityDetailFormModel::ActivityDetailFormModel(QObject* parent) : QObject(parent) {}

ActivityDetailFormModel::~ActivityDetailFormModel() {
  // A destructor cannot await, so the task is only held and dropped. A state delivered after the
  // model is gone finds the listener's QPointer null.
  QCoro::Task<void> cancelling = subscription_.cancel();
}

void ActivityDetailFormModel::setCubit(std::shared_ptr<ActivityDetailFormCubit> cubit) {
  QCoro::Task<void> cancelling = subscription_.cancel();
  cubit_ = std::move(cubit);
  // Clearing the cubit keeps the last state: getters still answer from it, and setters return
  // early until another cubit is set.
  if (!cubit_)
    return;
  // The comparison is with whatever was shown before, so switching cubits signals only the values
  // that differ between them.
  apply(cubit_->state());
  QPointer<ActivityDetailFormModel> self(this);
  subscription_ = cubit_->stream().listen([self](const ActivityDetailFormState& state) {
    if (self)
      self->apply(state);
  });
}

void ActivityDetailFormModel::apply(const ActivityDetailFormState& next) {
  // The copy is replaced before the first signal, so a handler may read any getter, not just the
  // one signalled, and find the new values.
  const ActivityDetailFormState previous = std::exchange(state_, next);
  // Worked out from the old state here, because hasSchedule() already answers for the new one.
  const bool hadSchedule = previous.selectedDueDate || previous.selectedDueTime || previous.selectedEndDate ||
                           previous.selectedEndTime;
  if (previous.selectedStatus != next.selectedStatus)
    Q_EMIT statusChanged();
  if (previous.selectedType != next.selectedType)
    Q_EMIT typeChanged();
  if (previous.selectedPriority != next.selectedPriority)
    Q_EMIT priorityChanged();
  if (previous.selectedPeriodicity != next.selectedPeriodicity)
    Q_EMIT periodicityChanged();
  // The shown end day also follows the periodicity: only a one-off shows an end carried past midnight.
  if (previous.selectedDueDate != next.selectedDueDate || previous.selectedEndDate != next.selectedEndDate ||
      previous.selectedDueTime != next.selectedDueTime || previous.selectedEndTime != next.selectedEndTime ||
      previous.selectedPeriodicity != next.selectedPeriodicity)
    Q_EMIT scheduleChanged();
  // Sent only when the schedule as a whole appears or vanishes. Adding an end time beside a due
  // date sends scheduleChanged but not this.
  if (hadSchedule != hasSchedule())
    Q_EMIT hasScheduleChanged();
  if (previous.selectedIcon != next.selectedIcon)
    Q_EMIT iconChanged();
  // A new icon sends both iconChanged and this signal; a new colour alone sends only this one.
  if (previous.selectedIcon != next.selectedIcon || previous.selectedColorValue != next.selectedColorValue)
    Q_EMIT appearanceChanged();
  if (previous.notificationMinutesBefore != next.notificationMinutesBefore)
    Q_EMIT notificationMinutesChanged();
  // The interval and the count are left out because they have their own signals below, so a
  // handler of recurrenceChanged alone does not hear of them.
  if (previous.selectedPeriodicity != next.selectedPeriodicity || previous.customUnit != next.customUnit ||
      previous.repeatDays != next.repeatDays || previous.repeatEndDate != next.repeatEndDate ||
      previous.monthlyPattern != next.monthlyPattern || previous.weekOfMonth != next.weekOfMonth ||
      previous.endMode != next.endMode)
    Q_EMIT recurrenceChanged();
  if (previous.repeatInterval != next.repeatInterval)
    Q_EMIT repeatIntervalChanged();
  if (previous.repeatCount != next.repeatCount)
    Q_EMIT repeatCountChanged();
  if (previous.showOnTimeline != next.showOnTimeline || previous.showInList != next.showInList ||
      previous.showInCategories != next.showInCategories)
    Q_EMIT displayChanged();
  // One signal covers four kinds of link, so a handler has to read all of them again to know which
  // changed.
  if (previous.selectedTagIds != next.selectedTagIds ||
      previous.selectedKnowledgeItemIds != next.selectedKnowledgeItemIds ||
      previous.parentActivityId != next.parentActivityId ||
      previous.relatedActivityIds != next.relatedActivityIds)
    Q_EMIT linksChanged();
}

QVariantList ActivityDetailFormModel::repeatDays() const {
  QVariantList days;
  for (qint64 day : state_.repeatDays)
    days.append(shownNumber(day));
  return days;
}
QVariant ActivityDetailFormModel::repeatEndDate() const {
  return dateValue(state_.repeatEndDate);
}
// An unset pattern is an invalid QVariant, so it cannot be mistaken for an enumerator whose value
// is 0.
QVariant ActivityDetailFormModel::monthlyPattern() const {
  return state_.monthlyPattern ? QVariant(int(*state_.monthlyPattern)) : QVariant();
}
QVariant ActivityDetailFormModel::weekOfMonth() const {
  return state_.weekOfMonth ? QVariant(shownNumber(*state_.weekOfMonth)) : QVariant();
}
QVariant ActivityDetailFormModel::repeatCount() const {
  return state_.repeatCount ? QVariant(shownNumber(*state_.repeatCount)) : QVariant();
}
int ActivityDetailFormModel::repeatInterval() const {
  return shownNumber(state_.repeatInterval);
}
QVariant ActivityDetailFormModel::parentId() const {
  return state_.parentActivityId ? QVariant(*state_.parentActivityId) : QVariant();
}

// The current time is read from clock_ at each call, so a map kept from an earlier opening of the
// picker may be out of date.
QVariantMap ActivityDetailFormModel::endDatePickerDates() const {
  const auto dates = ActivityRecurrenceRules::endDatePickerDates(state_.selectedDueDate, state_.repeatEndDate,
                                                                 clock_->now());
  return {{u"first"_s, dateValue(dates.first)},
          {u"initial"_s, dateValue(dates.initial)},
          {u"last"_s, dateValue(dates.last)}};
}

// The result depends on the periodicity, the custom unit and the monthly pattern, and
// recurrenceChanged covers all three. The keys are plain strings, so renaming one here means
// renaming it wherever it is looked up.
QVariantMap ActivityDetailFormModel::shownControls() const {
  const auto shown = ActivityRecurrenceRules::shownControls(state_.selectedPeriodicity, state_.customUnit,
                                                            state_.monthlyPattern);
  return {{u"unitSelector"_s, shown.unitSelector}, {u"interval"_s, shown.interval},
          {u"weekdays"_s, shown.weekdays},         {u"monthlyPattern"_s, shown.monthlyPattern},
          {u"daysOfMonth"_s, shown.daysOfMonth},   {u"weekOfMonth"_s, shown.weekOfMonth},
          {u"endBlock"_s, shown.endBlock}};
}

QString ActivityDetailFormModel::intervalUnitLabel(bool russian) const {
  return ActivityRecurrenceRules::resolveIntervalUnitLabel(state_.customUnit, state_.selectedPeriodicity,
                                                           russian);
}

QVariant ActivityDetailFormModel::dueDate() const {
  return dateValue(state_.selectedDueDate);
}
// Asks the cubit rather than state_, because a one-off from 23:00 to 01:00 the next day has an end
// day to show without having a chosen end date. With no cubit only the chosen date is left.
QVariant ActivityDetailFormModel::endDate() const {
  return dateValue(cubit_ ? cubit_->shownEndDate() : state_.selectedEndDate);
}
QVariant ActivityDetailFormModel::dueTime() const {
  return timeValue(state_.selectedDueTime);
}
QVariant ActivityDetailFormModel::endTime() const {
  return timeValue(state_.selectedEndTime);
}

// Any one of the four is enough, so an end time alone counts. The same test is written out in
// apply for the previous state, and the two must change together.
bool ActivityDetailFormModel::hasSchedule() const {
  return state_.selectedDueDate || state_.selectedDueTime || state_.selectedEndDate || state_.selectedEndTime;
}

// No icon gives an empty string, which selectIcon reads back as no icon.
QString ActivityDetailFormModel::iconName() const {
  return iconToName(state_.selectedIcon).value_or(QString());
}

QVariant ActivityDetailFormModel::color() const {
  if (!state_.selectedColorValue)
    return {};
  // The low 32 bits are read as alpha, red, green and blue: 0xFF336699 is opaque with red 0x33,
  // green 0x66 and blue 0x99. fromRgba keeps the alpha, which the QColor constructor taking a QRgb
  // ignores.
  return QColor::fromRgba(QRgb(quint32(*state_.selectedColorValue)));
}

QVariant ActivityDetailFormModel::notificationMinutes() const {
  if (!state_.notificationMinutesBefore)
    return {};
  // A double holds whole numbers exactly up to 2^53, so 3000000000 passes unchanged where an int
  // would need clamping.
  return double(*state_.notificationMinutesBefore);
}

// Each setter reads the new state back at once, so a view that sets and then reads sees its change;
// the stream's later delivery of the same state changes nothing.
#define QUELTA_FORM_CALL(call) \
  do {                         \
    if (!cubit_)               \
      return;                  \
    cubit_->call;              \
    apply(cubit_->state());    \
  } while (false)

// The macro pastes its argument after `cubit_->`, so the name inside it is the cubit's method, not
// this one calling itself.
void ActivityDetailFormModel::selectStatus(int status) {
  QUELTA_FORM_CALL(selectStatus(clampedEnum(status, ActivityStatus::cancelled)));
}
void ActivityDetailFormModel::selectType(int type) {
  QUELTA_FORM_CALL(selectType(clampedEnum(type, ActivityType::event)));
}
void ActivityDetailFormModel::selectPriority(int priority) {
  QUELTA_FORM_CALL(selectPriority(clampedEnum(priority, ActivityPriority::critical)));
}
void ActivityDetailFormModel::selectPeriodicity(int periodicity) {
  QUELTA_FORM_CALL(selectPeriodicity(clampedEnum(periodicity, ActivityPeriodicity::custom)));
}
// A value that dateOf cannot read is not ignored: it reaches the cubit as no date. The end date
// and both times work the same way.
void ActivityDetailFormModel::selectDueDate(const QVariant& date) {
  QUELTA_FORM_CALL(selectDueDate(dateOf(date)));
}
void ActivityDetailFormModel::selectEndDate(const QVariant& date) {
  QUELTA_FORM_CALL(selectEndDate(dateOf(date)));
}
void ActivityDetailFormModel::selectDueTime(const QVariant& minutes) {
  QUELTA_FORM_CALL(selectDueTime(timeOf(minutes)));
}
void ActivityDetailFormModel::selectEndTime(const QVariant& minutes) {
  QUELTA_FORM_CALL(selectEndTime(timeOf(minutes)));
}
void ActivityDetailFormModel::clearDateTime() {
  QUELTA_FORM_CALL(clearDateTime());
}
void ActivityDetailFormModel::selectIcon(const QVariant& name) {
  const QString text = name.isValid() && !name.isNull() ? name.toString() : QString();
  QUELTA_FORM_CALL(selectIcon(text.isEmpty() ? std::nullopt : iconFromName(text)));
}
void ActivityDetailFormModel::selectColor(const QVariant& color) {
  const QColor value = color.value<QColor>();
  // Going through quint32 keeps the stored number from being negative: opaque white is 4294967295,
  // not -1. A missing or invalid colour is passed on as none.
  const std::optional<qint64> argb = color.isValid() && !color.isNull() && value.isValid()
                                         ? std::optional(qint64(quint32(value.rgba())))
                                         : std::nullopt;
  QUELTA_FORM_CALL(selectColor(argb));
}
void ActivityDetailFormModel::setNotificationMinutes(const QVariant& minutes) {
  bool ok = false;
  const qint64 value = minutes.toLongLong(&ok);
  // Zero is a value of its own here, apart from none. A negative, missing or non-numeric input
  // becomes none.
  QUELTA_FORM_CALL(setNotificationMinutes(
      minutes.isValid() && !minutes.isNull() && ok && value >= 0 ? std::optional(value) : std::nullopt));
}

// The number goes on as given; unlike the enum setters, nothing is clamped at this point.
void ActivityDetailFormModel::setRepeatInterval(int interval) {
  QUELTA_FORM_CALL(setRepeatInterval(interval));
}
void ActivityDetailFormModel::setCustomUnit(int unit) {
  QUELTA_FORM_CALL(setCustomUnit(clampedEnum(unit, ActivityDetailCustomUnit::months)));
}
void ActivityDetailFormModel::toggleRepeatDay(int day) {
  QUELTA_FORM_CALL(toggleRepeatDay(day));
}
void ActivityDetailFormModel::setMonthlyPattern(int pattern) {
  QUELTA_FORM_CALL(setMonthlyPattern(clampedEnum(pattern, MonthlyPattern::lastDayOfMonth)));
}
void ActivityDetailFormModel::setWeekOfMonth(int week) {
  QUELTA_FORM_CALL(setWeekOfMonth(week));
}
void ActivityDetailFormModel::setEndMode(int mode) {
  QUELTA_FORM_CALL(setEndMode(clampedEnum(mode, ActivityDetailEndMode::afterCount)));
}
void ActivityDetailFormModel::setRepeatEndDate(const QVariant& date) {
  QUELTA_FORM_CALL(setRepeatEndDate(dateOf(date)));
}
void ActivityDetailFormModel::clearRepeatEndDate() {
  QUELTA_FORM_CALL(clearRepeatEndDate());
}
void ActivityDetailFormModel::setRepeatCount(const QVariant& count) {
  bool ok = false;
  const qint64 value = count.toLongLong(&ok);
  // Stricter than the notification minutes: 0 becomes none as well, so the smallest count passed
  // on is 1.
  QUELTA_FORM_CALL(setRepeatCount(count.isValid() && !count.isNull() && ok && value > 0 ? std::optional(value)
                                                                                        : std::nullopt));
}

// Steps from the full value in state_, not from the clamped number on screen. The computed number
// is returned rather than read back, so it comes back even without a cubit, when nothing was
// stored.
int ActivityDetailFormModel::stepRepeatInterval(int delta) {
  const qint64 next = ActivityRecurrenceRules::steppedInterval(state_.repeatInterval, delta);
  setRepeatInterval(int(next));
  return int(next);
}

int ActivityDetailFormModel::stepRepeatCount(int delta) {
  // An unset count is passed on as such, leaving it to the rule to choose where stepping starts.
  const qint64 next = ActivityRecurrenceRules::steppedCount(state_.repeatCount, delta);
  setRepeatCount(int(next));
  return int(next);
}

QVariant ActivityDetailFormModel::changeEndMode(int mode) {
  setEndMode(mode);
  // setEndMode has already applied the cubit's state, so a count set along with the mode is seen
  // here. The test uses the resulting mode, not the argument, which may have been clamped. Other
  // modes, or a missing count, return an invalid QVariant.
  if (state_.endMode == ActivityDetailEndMode::afterCount && state_.repeatCount)
    return shownNumber(*state_.repeatCount);
  return {};
}

void ActivityDetailFormModel::setShowOnTimeline(bool value) {
  QUELTA_FORM_CALL(setShowOnTimeline(value));
}
void ActivityDetailFormModel::setShowInList(bool value) {
  QUELTA_FORM_CALL(setShowInList(value));
}
void ActivityDetailFormModel::setShowInCategories(bool value) {
  QUELTA_FORM_CALL(setShowInCategories(value));
}
void ActivityDetailFormModel::setSelectedTagIds(const QStringList& ids) {
  QUELTA_FORM_CALL(setSelectedTagIds(ids));
}
void ActivityDetailFormModel::removeTag(const QString& id) {
  QUELTA_FORM_CALL(removeTag(id));
}
void ActivityDetailFormModel::setSelectedKnowledgeItemIds(const QStringList& ids) {
  QUELTA_FORM_CALL(setSelectedKnowledgeItemIds(ids));
}
void ActivityDetailFormModel::removeKnowledgeItem(const QString& id) {
  QUELTA_FORM_CALL(removeKnowledgeItem(id));
}
void ActivityDetailFormModel::setParentActivity(const QVariant& id) {
  // An empty string is treated like a missing value, so the cubit is given no parent rather than
  // an empty id.
  const QString text = id.isValid() && !id.isNull() ? id.toString() : QString();
  QUELTA_FORM_CALL(setParentActivity(text.isEmpty() ? std::nullopt : std::optional(text)));
}
void ActivityDetailFormModel::addRelatedActivity(const QString& id) {
  QUELTA_FORM_CALL(addRelatedActivity(id));
}
void ActivityDetailFormModel::removeRelatedActivity(const QString& id) {
  QUELTA_FORM_CALL(removeRelatedActivity(id));
}

#undef QUELTA_FORM_CALL

}  // namespace quelta

#include "moc_activity_detail_form_model.cpp"
