#pragma once

#include "shared/timeline/infinite_scroll.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace quelta {

// Grows a timeline strip by five days whenever its Flickable comes within five days of either end, and
// keeps the content under the viewport still when days are added at the start. The host binds its strip
// width to the day counts and sets `ready` after its initial scroll and `dragging` while it drags an item.
// Every deferred step is owned by this object and checks that the Flickable still exists, so nothing runs
// on a view that is gone.
class TimelineInfiniteScroll : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
  Q_PROPERTY(int daysBefore READ daysBefore NOTIFY daysChanged)
  Q_PROPERTY(int daysAfter READ daysAfter NOTIFY daysChanged)
  Q_PROPERTY(bool growing READ growing NOTIFY growingChanged)
  Q_PROPERTY(bool dragging MEMBER dragging_ NOTIFY gateChanged)
  Q_PROPERTY(bool ready MEMBER ready_ NOTIFY gateChanged)

 public:
  explicit TimelineInfiniteScroll(QObject* parent = nullptr);

  QObject* flickable() const { return flickable_; }
  void setFlickable(QObject* flickable);
  int daysBefore() const { return counts_.before; }
  int daysAfter() const { return counts_.after; }
  bool growing() const { return growing_; }

  // Widens the strip to reach at least the given days on each side (never narrows it).
  Q_INVOKABLE void includeDayOffsets(int before, int after);

 Q_SIGNALS:
  void flickableChanged();
  void daysChanged();
  void growingChanged();
  void gateChanged();
  // After a growth step has been applied (past: days were added before the anchor); `shift` is how far the
  // offset moved to keep the content still.
  void grew(bool past, double shift);

 private Q_SLOTS:
  void onScroll();

 private:
  void grow(TimelineGrowth growth);
  void compensate(double dx);
  void setGrowing(bool value);

  QPointer<QObject> flickable_;
  TimelineDayCounts counts_;
  bool growing_ = false;
  bool dragging_ = false;
  bool ready_ = false;
  QTimer pause_;
};

}  // namespace quelta
