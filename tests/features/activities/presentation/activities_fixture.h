#pragma once

#include "features/activities/presentation/activity_values.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace quelta::test {

// Stands for the account's activities feed in view tests: the same properties and signal, fed with
// activities made from plain maps { id, title, type, day, time, end, endTime, parent, daily, color,
// completedOn, description, icon, status, sortOrder }.
class FakeActivitiesFeed : public QObject {
  Q_OBJECT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot NOTIFY snapshotChanged)
  Q_PROPERTY(bool loaded READ loaded WRITE setLoaded NOTIFY loadedChanged)
  Q_PROPERTY(int reorders MEMBER reorders_ NOTIFY reordered)
  Q_PROPERTY(QStringList lastReorder MEMBER lastReorder_ NOTIFY reordered)
  // On: a reorder also gives the listed activities their new sort orders, in a new snapshot, as the
  // holder would.
  Q_PROPERTY(bool appliesReorders MEMBER appliesReorders_ NOTIFY reordered)

 public:
  using QObject::QObject;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) {
    if (loaded == loaded_)
      return;
    loaded_ = loaded;
    Q_EMIT loadedChanged();
  }

  // Replaces the data (a new revision) and marks the feed loaded.
  Q_INVOKABLE void load(const QVariantList& activities);
  Q_INVOKABLE void toast(const QString& message) { Q_EMIT errorToast(message); }
  Q_INVOKABLE quelta::ActivityValue make(const QVariantMap& fields) const;
  // Records the ids of a reorder, as the feed would send it.
  Q_INVOKABLE void reorder(const QVariantList& activities);

 Q_SIGNALS:
  void snapshotChanged();
  void loadedChanged();
  void errorToast(const QString& message);
  void reordered();

 private:
  ActivitiesSnapshotValue snapshot_;
  quint64 revision_ = 0;
  bool loaded_ = false;
  int reorders_ = 0;
  QStringList lastReorder_;
  bool appliesReorders_ = false;
};

}  // namespace quelta::test
