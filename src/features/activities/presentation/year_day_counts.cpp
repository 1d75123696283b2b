#include "features/activities/presentation/year_day_counts.h"

#include "features/activities/presentation/desktop_calendar_rules.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace quelta {

YearDayCounts::YearDayCounts(QObject* parent) : QObject(parent) {}

YearDayCounts::~YearDayCounts() = default;

void YearDayCounts::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  if (snapshot.snapshot().revision == snapshot_.snapshot().revision)
    return;
  snapshot_ = snapshot;
  rebuild();
}

void YearDayCounts::setYear(int year) {
  if (year == year_)
    return;
  year_ = year;
  rebuild();
}

void YearDayCounts::componentComplete() {
  complete_ = true;
  rebuild();
}

void YearDayCounts::rebuild() {
  if (!complete_) {
    Q_EMIT inputChanged();
    return;
  }
  const int generation = ++generation_;
  Q_EMIT inputChanged();
  // The worker gets its own copies. The watcher is this object's child: once the object is gone no
  // result arrives, while the worker finishes on its own copies.
  auto* watcher = new QFutureWatcher<QHash<QString, int>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    if (generation != generation_ || watcher->future().resultCount() == 0)
      return;
    counts_ = watcher->result();
    applied_ = generation;
    Q_EMIT countsChanged();
  });
  watcher->setFuture(QtConcurrent::run([activities = snapshot_.snapshot().activities, year = year_] {
    return DesktopCalendarRules::buildDayCounts(activities, year);
  }));
}

}  // namespace quelta

#include "moc_year_day_counts.cpp"
