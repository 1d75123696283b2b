#pragma once

#include "core/async/stream.h"
#include "features/activities/detail_form/activity_detail_form_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariant>

#include <memory>

namespace quelta {

// The form state holder as the form's fields see it: one property per value a field watches, each with
// its own change signal so that a field redraws only when its own value changes, and the holder's setters.
// Dates are local midnights, times minutes since midnight, and none is undefined.
class ActivityDetailFormModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int status READ status NOTIFY statusChanged)
  Q_PROPERTY(int type READ type NOTIFY typeChanged)
  Q_PROPERTY(int priority READ priority NOTIFY priorityChanged)
  Q_PROPERTY(int periodicity READ periodicity NOTIFY periodicityChanged)
  Q_PROPERTY(QVariant dueDate READ dueDate NOTIFY scheduleChanged)
  Q_PROPERTY(QVariant endDate READ endDate NOTIFY scheduleChanged)
  Q_PROPERTY(QVariant dueTime READ dueTime NOTIFY scheduleChanged)
  Q_PROPERTY(QVariant endTime READ endTime NOTIFY scheduleChanged)
  Q_PROPERTY(bool hasSchedule READ hasSchedule NOTIFY hasScheduleChanged)
  Q_PROPERTY(QString iconName READ iconName NOTIFY iconChanged)
  Q_PROPERTY(QVariant color READ color NOTIFY appearanceChanged)
  Q_PROPERTY(QVariant notificationMinutes READ notificationMinutes NOTIFY notificationMinutesChanged)

 public:
  explicit ActivityDetailFormModel(QObject* parent = nullptr);
  ~ActivityDetailFormModel() override;

  void setCubit(std::shared_ptr<ActivityDetailFormCubit> cubit);
  ActivityDetailFormCubit* cubit() const { return cubit_.get(); }

  int status() const { return int(state_.selectedStatus); }
  int type() const { return int(state_.selectedType); }
  int priority() const { return int(state_.selectedPriority); }
  int periodicity() const { return int(state_.selectedPeriodicity); }
  QVariant dueDate() const;
  QVariant endDate() const;
  QVariant dueTime() const;
  QVariant endTime() const;
  bool hasSchedule() const;
  QString iconName() const;
  QVariant color() const;
  QVariant notificationMinutes() const;

  Q_INVOKABLE void selectStatus(int status);
  Q_INVOKABLE void selectType(int type);
  Q_INVOKABLE void selectPriority(int priority);
  Q_INVOKABLE void selectPeriodicity(int periodicity);
  // A date (any time of it counts as its day) or undefined.
  Q_INVOKABLE void selectDueDate(const QVariant& date);
  Q_INVOKABLE void selectEndDate(const QVariant& date);
  // Minutes since midnight or undefined.
  Q_INVOKABLE void selectDueTime(const QVariant& minutes);
  Q_INVOKABLE void selectEndTime(const QVariant& minutes);
  Q_INVOKABLE void clearDateTime();
  // A catalogue icon name, or undefined or empty for none.
  Q_INVOKABLE void selectIcon(const QVariant& name);
  // A colour, or undefined for none.
  Q_INVOKABLE void selectColor(const QVariant& color);
  Q_INVOKABLE void setNotificationMinutes(const QVariant& minutes);

 Q_SIGNALS:
  void statusChanged();
  void typeChanged();
  void priorityChanged();
  void periodicityChanged();
  void scheduleChanged();
  void hasScheduleChanged();
  void iconChanged();
  // The icon or the colour.
  void appearanceChanged();
  void notificationMinutesChanged();

 private:
  void apply(const ActivityDetailFormState& next);

  std::shared_ptr<ActivityDetailFormCubit> cubit_;
  ActivityDetailFormState state_;
  StreamSubscription subscription_;
};

}  // namespace quelta
