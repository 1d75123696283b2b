#pragma once

#include "core/async/stream.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/presentation/activities_page_rules.h"
#include "features/activities/presentation/activity_values.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariantList>

namespace quelta {

class ActivitiesBloc;

// The activities holder as the activities views read it: one snapshot value whose revision moves
// exactly when the holder brings new data, the error toasts of the activities page, and the writes the
// views send back.
class ActivitiesFeed final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshotValue NOTIFY snapshotChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

 public:
  explicit ActivitiesFeed(ActivitiesBloc& bloc, QObject* parent = nullptr);
  ~ActivitiesFeed() override;

  const ActivitiesSnapshot& snapshot() const { return snapshot_.snapshot(); }
  ActivitiesSnapshotValue snapshotValue() const { return snapshot_; }
  bool loaded() const;
  // The holder itself, for views that read its current state between awaits.
  ActivitiesBloc& bloc() const { return bloc_; }

  Q_INVOKABLE void addActivity(const quelta::ActivityValue& activity);
  Q_INVOKABLE void updateActivity(const quelta::ActivityValue& activity);
  void updateActivity(const Activity& activity, std::optional<ActivityException> exception);
  // Lists of activityValue.
  Q_INVOKABLE void batchUpdate(const QVariantList& activities);
  Q_INVOKABLE void reorder(const QVariantList& activities);
  Q_INVOKABLE void deleteActivity(const QString& id);
  void saveException(const ActivityException& exception);
  Q_INVOKABLE void deleteException(const QString& id);
  // Completes (or reopens) the occurrence of `day`; gives the number that undoes it.
  Q_INVOKABLE int setCompleted(const quelta::ActivityValue& activity, const QDateTime& day, bool completed);
  Q_INVOKABLE void undoCompletion(int token);
  // Completes the occurrence of `day` unless it is already done that day; 0 when it was left alone.
  Q_INVOKABLE int completeOccurrence(const quelta::ActivityValue& activity, const QDateTime& day);

 Q_SIGNALS:
  void snapshotChanged();
  void loadedChanged();
  void errorToast(const QString& message);

 private:
  struct Completion {
    ActivityCompletionWrites writes;
    DateTime day;
    Activity activity;
    bool completed = false;
  };

  void apply(const ActivitiesState& state);

  ActivitiesBloc& bloc_;
  ActivitiesState previous_;
  ActivitiesSnapshotValue snapshot_;
  quint64 revision_ = 0;
  QHash<int, Completion> completions_;
  int nextToken_ = 1;
  StreamSubscription subscription_;
};

}  // namespace quelta
