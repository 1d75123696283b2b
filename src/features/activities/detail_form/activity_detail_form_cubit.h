#pragma once

#include "core/domain/activity.h"
#include "core/domain/id_generator.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "features/activities/detail_form/activity_detail_form_initial_state.h"
#include "features/activities/detail_form/activity_detail_form_state.h"
#include "features/activities/detail_form/activity_form_mapper.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quelta {

class ActivitiesBloc;

// The events of the save were sent.
struct SaveSucceeded {
  bool operator==(const SaveSucceeded&) const = default;
};
// The series edit choice was cancelled, or the form went while it was asked: nothing was sent.
struct SaveCancelled {
  bool operator==(const SaveCancelled&) const = default;
};
// The recurrence cannot occur as described; nothing was sent.
struct SaveValidationFailed {
  QString message;
  bool operator==(const SaveValidationFailed&) const = default;
};
using ActivityDetailSaveResult = std::variant<SaveSucceeded, SaveCancelled, SaveValidationFailed>;

// The state holder of one open activity detail form: a setter for each change a field can make, and the
// two decisions of the form, how to save and how to delete. It writes only by sending events to the
// activities state holder, reading that holder's data at the moment of the save. The dialogs it needs
// come in as callbacks. Work that waits on a dialog writes nothing once this holder or the activities
// state holder (the account's) is closed or gone.
class ActivityDetailFormCubit final : public Cubit<ActivityDetailFormState> {
 public:
  using SeriesEditPrompt = std::function<QCoro::Task<std::optional<ActivitySeriesEditChoice>>()>;
  using RecurringDeleteChoice = std::function<QCoro::Task<std::optional<ActivityRecurringDeleteChoice>>()>;
  // True confirms; false and none refuse.
  using DeleteConfirmation = std::function<QCoro::Task<std::optional<bool>>()>;

  struct Inputs {
    std::optional<Activity> activity;
    std::optional<DateTime> initialDueDate;
    std::optional<ActivityType> initialType;
    std::optional<Activity> seed;
  };

  ActivityDetailFormCubit(ActivitiesBloc& activities, Inputs inputs,
                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
                          IdGenerator newId = randomUuidV4);

  // What the title and description inputs start with.
  const ActivityDetailFormInitialState::Texts& initialTexts() const { return initialTexts_; }
  const std::optional<Activity>& activity() const { return inputs_.activity; }

  // The occurrence the form edits, fixed when the form opened (the current time when creating).
  DateTime getOccurrenceDate() const { return occurrenceDate_; }

  void selectType(ActivityType type);
  void selectStatus(ActivityStatus status);
  void selectPriority(ActivityPriority priority);
  void selectIcon(std::optional<IconData> icon);
  void selectColor(std::optional<qint64> colorValue);
  void setNotificationMinutes(std::optional<qint64> minutes);
  void setShowOnTimeline(bool value);
  void setShowInList(bool value);
  void setShowInCategories(bool value);
  void selectDueDate(std::optional<CalendarDate> date);
  void selectEndDate(std::optional<CalendarDate> date);
  void selectDueTime(std::optional<TimeOfDay> time);
  void selectEndTime(std::optional<TimeOfDay> time);
  void clearDateTime();
  void selectPeriodicity(ActivityPeriodicity periodicity);
  void setRepeatInterval(qint64 interval);
  void setCustomUnit(ActivityDetailCustomUnit unit);
  void toggleRepeatDay(qint64 day);
  void setMonthlyPattern(MonthlyPattern pattern);
  void setWeekOfMonth(std::optional<qint64> week);
  void setEndMode(ActivityDetailEndMode mode);
  void setRepeatEndDate(std::optional<CalendarDate> date);
  void clearRepeatEndDate();
  void setRepeatCount(std::optional<qint64> count);
  void setSelectedTagIds(QStringList ids);
  void removeTag(const QString& id);
  void setSelectedKnowledgeItemIds(QStringList ids);
  void removeKnowledgeItem(const QString& id);
  void setParentActivity(std::optional<QString> id);
  void addRelatedActivity(const QString& id);
  void removeRelatedActivity(const QString& id);

  // The form's times of day placed on its due date (today without one). An end time still the one the
  // form opened with keeps its distance in days from the start, so an activity running past midnight
  // keeps ending on its later day.
  struct ResolvedTimes {
    std::optional<DateTime> dueTime;
    std::optional<DateTime> endTime;
  };
  ResolvedTimes resolvedTimes() const;
  // The end's day as the form shows it: the chosen end date, else, for a one-off whose resolved end
  // falls after its start's day (carried past midnight), that day. Only the chosen end date is saved.
  std::optional<CalendarDate> shownEndDate() const;

  // The activity the form describes now, unsaved, with the edited activity's id (empty when creating).
  Activity buildCurrentActivity(const QString& title, const QString& description) const;

  QCoro::Task<ActivityDetailSaveResult> trySaveActivity(SeriesEditPrompt prompt, QString title,
                                                        QString description);
  // Saves when the trimmed title is not empty and something differs from what the form opened with.
  QCoro::Task<void> autoSave(SeriesEditPrompt prompt, QString title, QString description);
  // True when a delete was sent.
  QCoro::Task<bool> tryDeleteActivity(RecurringDeleteChoice recurringChoice, DeleteConfirmation confirmation);

 private:
  void update(const ActivityDetailFormState::Changes& changes);
  const ActivitiesState& activitiesState() const;
  // The series as stored, so that an occurrence's overrides never reach it.
  Activity rawTemplate(const Activity& activity) const;
  void applyChangesToSeriesAndFutureInstances(const Activity& activity, const QString& description,
                                              const ResolvedTimes& times, const QString& title,
                                              const CalendarDate& day);
  void sendSeriesLevelUpdate(const Activity& activity);
  // The series' own values edited beside an occurrence, with their links; nothing when none was.
  void sendSeriesLevelChangesOf(const Activity& activity);
  void sendLinks(const QString& id);
  void saveException(ActivityException exception);

  ActivitiesBloc& activities_;
  Inputs inputs_;
  std::shared_ptr<const Clock> clock_;
  IdGenerator newId_;
  DateTime occurrenceDate_;
  ActivityDetailFormState initialState_;
  ActivityDetailFormInitialState::Texts initialTexts_;
  // Calendar days from the edited activity's start to its end, as it opened.
  int endDayOffset_ = 0;
};

}  // namespace quelta
