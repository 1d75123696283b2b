#include "features/activities/detail_form/activity_detail_form_model.h"

#include "shared/theme/icon_catalogue.h"

#include <QDateTime>
#include <QPointer>

namespace quelta {

namespace {

QVariant dateValue(const std::optional<CalendarDate>& date) {
  if (!date)
    return {};
  return QDateTime(QDate(date->year(), date->month(), date->day()), QTime(0, 0));
}

QVariant timeValue(const std::optional<TimeOfDay>& time) {
  if (!time)
    return {};
  return time->hour * 60 + time->minute;
}

std::optional<CalendarDate> dateOf(const QVariant& value) {
  const QDateTime at = value.toDateTime();
  if (!value.isValid() || value.isNull() || !at.isValid())
    return std::nullopt;
  const QDate day = at.toLocalTime().date();
  return CalendarDate(day.year(), day.month(), day.day());
}

std::optional<TimeOfDay> timeOf(const QVariant& value) {
  bool ok = false;
  const int minutes = value.toInt(&ok);
  if (!value.isValid() || value.isNull() || !ok || minutes < 0 || minutes >= 24 * 60)
    return std::nullopt;
  return TimeOfDay{minutes / 60, minutes % 60};
}

template <typename E>
E clampedEnum(int value, E last) {
  return static_cast<E>(std::clamp(value, 0, int(last)));
}

}  // namespace

ActivityDetailFormModel::ActivityDetailFormModel(QObject* parent) : QObject(parent) {}

ActivityDetailFormModel::~ActivityDetailFormModel() {
  QCoro::Task<void> cancelling = subscription_.cancel();
}

void ActivityDetailFormModel::setCubit(std::shared_ptr<ActivityDetailFormCubit> cubit) {
  QCoro::Task<void> cancelling = subscription_.cancel();
  cubit_ = std::move(cubit);
  if (!cubit_)
    return;
  apply(cubit_->state());
  QPointer<ActivityDetailFormModel> self(this);
  subscription_ = cubit_->stream().listen([self](const ActivityDetailFormState& state) {
    if (self)
      self->apply(state);
  });
}

void ActivityDetailFormModel::apply(const ActivityDetailFormState& next) {
  const ActivityDetailFormState previous = std::exchange(state_, next);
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
  if (previous.selectedDueDate != next.selectedDueDate || previous.selectedEndDate != next.selectedEndDate ||
      previous.selectedDueTime != next.selectedDueTime || previous.selectedEndTime != next.selectedEndTime)
    Q_EMIT scheduleChanged();
  if (hadSchedule != hasSchedule())
    Q_EMIT hasScheduleChanged();
  if (previous.selectedIcon != next.selectedIcon)
    Q_EMIT iconChanged();
  if (previous.selectedIcon != next.selectedIcon || previous.selectedColorValue != next.selectedColorValue)
    Q_EMIT appearanceChanged();
  if (previous.notificationMinutesBefore != next.notificationMinutesBefore)
    Q_EMIT notificationMinutesChanged();
}

QVariant ActivityDetailFormModel::dueDate() const {
  return dateValue(state_.selectedDueDate);
}
QVariant ActivityDetailFormModel::endDate() const {
  return dateValue(state_.selectedEndDate);
}
QVariant ActivityDetailFormModel::dueTime() const {
  return timeValue(state_.selectedDueTime);
}
QVariant ActivityDetailFormModel::endTime() const {
  return timeValue(state_.selectedEndTime);
}

bool ActivityDetailFormModel::hasSchedule() const {
  return state_.selectedDueDate || state_.selectedDueTime || state_.selectedEndDate || state_.selectedEndTime;
}

QString ActivityDetailFormModel::iconName() const {
  return iconToName(state_.selectedIcon).value_or(QString());
}

QVariant ActivityDetailFormModel::color() const {
  if (!state_.selectedColorValue)
    return {};
  return QColor::fromRgba(QRgb(quint32(*state_.selectedColorValue)));
}

QVariant ActivityDetailFormModel::notificationMinutes() const {
  if (!state_.notificationMinutesBefore)
    return {};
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
  const std::optional<qint64> argb = color.isValid() && !color.isNull() && value.isValid()
                                         ? std::optional(qint64(quint32(value.rgba())))
                                         : std::nullopt;
  QUELTA_FORM_CALL(selectColor(argb));
}
void ActivityDetailFormModel::setNotificationMinutes(const QVariant& minutes) {
  bool ok = false;
  const qint64 value = minutes.toLongLong(&ok);
  QUELTA_FORM_CALL(setNotificationMinutes(
      minutes.isValid() && !minutes.isNull() && ok && value >= 0 ? std::optional(value) : std::nullopt));
}

#undef QUELTA_FORM_CALL

}  // namespace quelta
