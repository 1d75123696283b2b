#pragma once

#include "core/domain/activity.h"
#include "features/activities/presentation/activities_page_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QMetaType>
#include <QObject>

#include <memory>

namespace quelta {

// One activity (or one occurrence as a day shows it) as QML holds it: the record itself travels, so a
// view that hands it back to C++ gives back the very occurrence it showed.
class ActivityValue {
  Q_GADGET
  QML_VALUE_TYPE(activityValue)
  Q_PROPERTY(bool valid READ valid CONSTANT)
  Q_PROPERTY(QString id READ id CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  // ActivityType's stored position.
  Q_PROPERTY(int type READ type CONSTANT)
  Q_PROPERTY(bool hasDueTime READ hasDueTime CONSTANT)
  Q_PROPERTY(QDateTime dueTime READ dueTime CONSTANT)
  Q_PROPERTY(bool hasColor READ hasColor CONSTANT)
  Q_PROPERTY(QColor color READ color CONSTANT)
  Q_PROPERTY(bool isChild READ isChild CONSTANT)

 public:
  ActivityValue() = default;
  explicit ActivityValue(Activity activity)
      : activity_(std::make_shared<const Activity>(std::move(activity))) {}

  bool valid() const { return activity_ != nullptr; }
  // The empty activity when not valid.
  const Activity& activity() const;

  QString id() const { return activity().id; }
  QString title() const { return activity().title; }
  int type() const { return int(activity().type); }
  bool hasDueTime() const { return activity().dueTime.has_value(); }
  QDateTime dueTime() const;
  bool hasColor() const { return activity().colorValue.has_value(); }
  QColor color() const;
  bool isChild() const { return activity().parentActivityId && !activity().parentActivityId->isEmpty(); }

  bool operator==(const ActivityValue& other) const {
    return activity_ == other.activity_ || (valid() && other.valid() && activity() == other.activity());
  }

 private:
  std::shared_ptr<const Activity> activity_;
};

// What the activities views read, as QML holds it: compare `revision` to notice new data.
class ActivitiesSnapshotValue {
  Q_GADGET
  QML_VALUE_TYPE(activitiesSnapshot)
  Q_PROPERTY(double revision READ revision CONSTANT)
  Q_PROPERTY(int count READ count CONSTANT)

 public:
  ActivitiesSnapshotValue() : snapshot_(std::make_shared<const ActivitiesSnapshot>()) {}
  explicit ActivitiesSnapshotValue(ActivitiesSnapshot snapshot)
      : snapshot_(std::make_shared<const ActivitiesSnapshot>(std::move(snapshot))) {}

  const ActivitiesSnapshot& snapshot() const { return *snapshot_; }
  double revision() const { return double(snapshot_->revision); }
  int count() const { return int(snapshot_->activities.size()); }

  Q_INVOKABLE quelta::ActivityValue at(int index) const;
  // The activity with this id, or an invalid value.
  Q_INVOKABLE quelta::ActivityValue find(const QString& id) const;

  bool operator==(const ActivitiesSnapshotValue& other) const {
    return snapshot_->revision == other.snapshot_->revision;
  }

 private:
  std::shared_ptr<const ActivitiesSnapshot> snapshot_;
};

}  // namespace quelta
