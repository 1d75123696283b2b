/*
 * Converts an activity's optional fields to Qt types and looks activities up, answering with
 * invalid values where there is nothing to give.
 */
#include "features/activities/presentation/activity_values.h"

#include <QColor>

namespace quelta {

const Activity& ActivityValue::activity() const {
  // Static, so the returned reference stays valid after the call.
  static const Activity none;
  return activity_ ? *activity_ : none;
}

QDateTime ActivityValue::dueTime() const {
  const auto& due = activity().dueTime;
  return due ? QDateTime::fromMSecsSinceEpoch(due->toLocal().microsecondsSinceEpoch() / 1000) : QDateTime();
}

QColor ActivityValue::color() const {
  const auto& value = activity().colorValue;
  // Keeps the low 32 bits as alpha, red, green, blue: 0x80FF0000 is half-transparent red.
  return value ? QColor::fromRgba(QRgb(quint32(*value))) : QColor();
}

ActivityValue ActivitiesSnapshotValue::at(int index) const {
  if (index < 0 || index >= snapshot_->activities.size())
    return {};
  return ActivityValue(snapshot_->activities.at(index));
}

// Scans from the front, so the first of any duplicate ids wins.
ActivityValue ActivitiesSnapshotValue::find(const QString& id) const {
  for (const Activity& activity : snapshot_->activities) {
    if (activity.id == id)
      return ActivityValue(activity);
  }
  return {};
}

}  // namespace quelta

#include "moc_activity_values.cpp"
