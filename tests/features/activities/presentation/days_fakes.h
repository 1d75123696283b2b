/*
 * Takes the rescheduler's place in tests and keeps each changeActivityTime call as a map of real
 * date-times that C++ and QML can read. The three other operations are empty, so they leave no
 * entry and send no signal.
 */
#pragma once

#include "features/activities/presentation/activity_reschedule_port.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace quelta::test {

// Records every time change a view sends, and announces each as done, as the real rescheduler does.
class RecordingReschedulePort : public ActivityReschedulePort {
  Q_OBJECT
  Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

 public:
  using ActivityReschedulePort::ActivityReschedulePort;

  QVariantList calls() const { return calls_; }
  Q_INVOKABLE void clear() {
    calls_.clear();
    Q_EMIT callsChanged();
  }

  QCoro::Task<> changeActivityTime(Activity activity, DateTime newStart, std::optional<DateTime> newEnd,
                                   DateTime day) override {
    // A missing end is stored as an invalid QVariant, which QML sees as undefined, so it can't be
    // mistaken for a date.
    calls_.append(QVariantMap{{QStringLiteral("id"), activity.id},
                              {QStringLiteral("start"), toQt(newStart)},
                              {QStringLiteral("end"), newEnd ? QVariant(toQt(*newEnd)) : QVariant()},
                              {QStringLiteral("day"), toQt(day)}});
    // The entry is in the list before either signal goes out, so a handler of rescheduled can
    // already read it.
    Q_EMIT callsChanged();
    Q_EMIT rescheduled();
    co_return;
  }
  void updateRecurringOccurrenceTime(const Activity&, const DateTime&, const DateTime&,
                                     const std::optional<DateTime>&) override {}
  void moveThisRecurringOccurrence(const Activity&, const DateTime&, const DateTime&,
                                   const std::optional<DateTime>&, const DateTime&) override {}
  void shiftActivityChildren(const QString&, Microseconds, const QSet<QString>&) override {}

 Q_SIGNALS:
  void callsChanged();

 private:
  // Passes through epoch milliseconds, which keeps the instant and gives a QDateTime in local
  // time.
  static QDateTime toQt(const DateTime& t) {
    return QDateTime::fromMSecsSinceEpoch(t.millisecondsSinceEpoch());
  }

  QVariantList calls_;
};

}  // namespace quelta::test
