#pragma once

#include "core/async/pending_saves.h"
#include "core/state/bloc.h"
#include "core/time/clock.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/state/activities_event.h"
#include "features/activities/state/activities_state.h"
#include "features/activities/usecases/activity_use_cases.h"

#include <memory>

namespace quelta {

// The one shared state holder of activities: every screen reads its state and sends it its writes. One
// combined watch keeps the activities and exceptions of the active workspace current; writes report
// failures through the state and bring new data through the watch.
class ActivitiesBloc final : public Bloc<ActivitiesEvent, ActivitiesState> {
 public:
  struct UseCases {
    std::shared_ptr<AddActivity> addActivity;
    std::shared_ptr<DeleteActivity> deleteActivity;
    std::shared_ptr<DeleteActivityException> deleteActivityException;
    std::shared_ptr<ReorderActivities> reorderActivities;
    std::shared_ptr<SaveActivityException> saveActivityException;
    std::shared_ptr<UpdateActivity> updateActivity;
    std::shared_ptr<WatchActivities> watchActivities;
    std::shared_ptr<WatchActivityExceptions> watchActivityExceptions;
  };

  explicit ActivitiesBloc(UseCases useCases,
                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~ActivitiesBloc() override;

  // Ends the watch, then the holder.
  void close() override;
  // Ends when this holder closes or goes with its account: other holders' work that waited (on a dialog)
  // checks it before it sends anything here.
  LifetimeGuard lifetimeGuard() const { return guard(); }

  // Where the writes hold the account's pending saves until they are stored, and where a form that saves
  // when it is left registers; none in tests that do not ask.
  void setPendingSaves(std::shared_ptr<PendingSaves> saves) { pendingSaves_ = std::move(saves); }
  PendingSaves* pendingSaves() const { return pendingSaves_.get(); }

  // Completion of one occurrence, computed over the loaded data (nothing loaded: no activities, no rows).
  ActivityCompletionWrites completionWritesFor(bool completed, const DateTime& day,
                                               const Activity& activity) const;
  // The activity and the day's cleared exception row are written in one transaction.
  void applyCompletionWrites(const ActivityCompletionWrites& writes);
  void undoCompletionWrites(const ActivityCompletionWrites& writes, const DateTime& day,
                            const Activity& activity, bool restoreCompleted = false);

 protected:
  QCoro::Task<void> onEvent(ActivitiesEvent event) override;

 private:
  QCoro::Task<void> onWatch();
  QCoro::Task<void> onWrite(ActivitiesEvent event);
  QCoro::Task<void> onBatchUpdate(QList<Activity> activities);
  QCoro::Task<void> onSyncLinks(QString activityId, QStringList relatedIds);
  void onUpdated(const ActivitiesUpdatedEvent& event);
  void onWatchFailed(const QString& message);
  // A loaded state keeps its data and shows the message; otherwise the state becomes the error.
  void reportFailure(const QString& message);
  std::optional<ActivityException> restoredOverrideRow(const ActivityCompletionWrites& writes) const;
  void stopWatch();

  UseCases useCases_;
  std::shared_ptr<const Clock> clock_;
  std::shared_ptr<StreamSubscription> subscription_;
  std::shared_ptr<PendingSaves> pendingSaves_;
};

}  // namespace quelta
