#pragma once

#include "core/async/stream.h"
#include "features/activities/detail_form/activity_detail_form_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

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
  // The recurrence: what the recurrence section redraws on (the interval and the count have their own
  // signals, since their fields keep their own text).
  Q_PROPERTY(int customUnit READ customUnit NOTIFY recurrenceChanged)
  Q_PROPERTY(QVariantList repeatDays READ repeatDays NOTIFY recurrenceChanged)
  Q_PROPERTY(QVariant repeatEndDate READ repeatEndDate NOTIFY recurrenceChanged)
  Q_PROPERTY(QVariant monthlyPattern READ monthlyPattern NOTIFY recurrenceChanged)
  Q_PROPERTY(QVariant weekOfMonth READ weekOfMonth NOTIFY recurrenceChanged)
  Q_PROPERTY(int endMode READ endMode NOTIFY recurrenceChanged)
  Q_PROPERTY(int repeatInterval READ repeatInterval NOTIFY repeatIntervalChanged)
  Q_PROPERTY(QVariant repeatCount READ repeatCount NOTIFY repeatCountChanged)
  // The three display flags, one value.
  Q_PROPERTY(bool showOnTimeline READ showOnTimeline NOTIFY displayChanged)
  Q_PROPERTY(bool showInList READ showInList NOTIFY displayChanged)
  Q_PROPERTY(bool showInCategories READ showInCategories NOTIFY displayChanged)
  // The link lists; the parent is undefined when none.
  Q_PROPERTY(QStringList tagIds READ tagIds NOTIFY linksChanged)
  Q_PROPERTY(QStringList knowledgeItemIds READ knowledgeItemIds NOTIFY linksChanged)
  Q_PROPERTY(QVariant parentId READ parentId NOTIFY linksChanged)
  Q_PROPERTY(QStringList relatedIds READ relatedIds NOTIFY linksChanged)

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
  int customUnit() const { return int(state_.customUnit); }
  QVariantList repeatDays() const;
  QVariant repeatEndDate() const;
  QVariant monthlyPattern() const;
  QVariant weekOfMonth() const;
  int endMode() const { return int(state_.endMode); }
  int repeatInterval() const;
  QVariant repeatCount() const;
  bool showOnTimeline() const { return state_.showOnTimeline; }
  bool showInList() const { return state_.showInList; }
  bool showInCategories() const { return state_.showInCategories; }
  QStringList tagIds() const { return state_.selectedTagIds; }
  QStringList knowledgeItemIds() const { return state_.selectedKnowledgeItemIds; }
  QVariant parentId() const;
  QStringList relatedIds() const { return state_.relatedActivityIds; }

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

  Q_INVOKABLE void setRepeatInterval(int interval);
  Q_INVOKABLE void setCustomUnit(int unit);
  Q_INVOKABLE void toggleRepeatDay(int day);
  Q_INVOKABLE void setMonthlyPattern(int pattern);
  // 1 to 4, or -1 for the last week.
  Q_INVOKABLE void setWeekOfMonth(int week);
  Q_INVOKABLE void setEndMode(int mode);
  Q_INVOKABLE void setRepeatEndDate(const QVariant& date);
  Q_INVOKABLE void clearRepeatEndDate();
  Q_INVOKABLE void setRepeatCount(const QVariant& count);
  // The step buttons: the clamped value, set and given back.
  Q_INVOKABLE int stepRepeatInterval(int delta);
  Q_INVOKABLE int stepRepeatCount(int delta);
  // The end mode set; gives the count the field shows afterwards, or undefined when it keeps its text.
  Q_INVOKABLE QVariant changeEndMode(int mode);
  // The end date picker's { first, initial, last } days, as local midnights.
  Q_INVOKABLE QVariantMap endDatePickerDates() const;
  // The recurrence controls shown now: { unitSelector, interval, weekdays, monthlyPattern, daysOfMonth,
  // weekOfMonth, endBlock }.
  Q_INVOKABLE QVariantMap shownControls() const;
  Q_INVOKABLE QString intervalUnitLabel(bool russian) const;

  Q_INVOKABLE void setShowOnTimeline(bool value);
  Q_INVOKABLE void setShowInList(bool value);
  Q_INVOKABLE void setShowInCategories(bool value);

  Q_INVOKABLE void setSelectedTagIds(const QStringList& ids);
  Q_INVOKABLE void removeTag(const QString& id);
  Q_INVOKABLE void setSelectedKnowledgeItemIds(const QStringList& ids);
  Q_INVOKABLE void removeKnowledgeItem(const QString& id);
  // An id, or undefined or empty for none.
  Q_INVOKABLE void setParentActivity(const QVariant& id);
  Q_INVOKABLE void addRelatedActivity(const QString& id);
  Q_INVOKABLE void removeRelatedActivity(const QString& id);

  // The clock the end date picker counts "now" from; the system's by default.
  void setClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }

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
  void recurrenceChanged();
  void repeatIntervalChanged();
  void repeatCountChanged();
  void displayChanged();
  void linksChanged();

 private:
  void apply(const ActivityDetailFormState& next);

  std::shared_ptr<ActivityDetailFormCubit> cubit_;
  ActivityDetailFormState state_;
  StreamSubscription subscription_;
  std::shared_ptr<const Clock> clock_ = std::make_shared<SystemClock>();
};

}  // namespace quelta
