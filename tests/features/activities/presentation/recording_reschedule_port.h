/*
 * Takes the rescheduler's place in tests and writes down the calls it gets, so that a test can
 * compare what a view asked for and in which order. The overrides turn their arguments into a map
 * and pass it to record, which appends it and signals the change. Only changeActivityTime also
 * emits rescheduled, and only its entries carry the times as dates too.
 */
#pragma once

#include "features/activities/presentation/activity_reschedule_port.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace quelta::test {

using namespace Qt::StringLiterals;

// Records every call a view makes on the rescheduling path, in order, as plain maps
// { call, id, day, start, end, targetDay, deltaMinutes, exclude } that tests (C++ and QML) compare; the
// times also as dates (startAt, endAt, dayAt) for QML tests that compare instants. A completed change is
// announced as done, as the real rescheduler does.
class RecordingReschedulePort : public ActivityReschedulePort {
  Q_OBJECT
  Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
  Q_PROPERTY(int count READ count NOTIFY callsChanged)

 public:
  using ActivityReschedulePort::ActivityReschedulePort;

  QVariantList calls() const { return calls_; }
  int count() const { return int(calls_.size()); }
  Q_INVOKABLE void clear() {
    calls_.clear();
    Q_EMIT callsChanged();
  }
  // An index outside the list gives an empty map and no failure, so a test should check count as
  // well.
  QVariantMap at(int i) const { return calls_.value(i).toMap(); }

  QCoro::Task<> changeActivityTime(Activity activity, DateTime newStart, std::optional<DateTime> newEnd,
                                   DateTime day) override {
    // Without an end, the text is empty while endAt is an invalid QVariant.
    record({{u"call"_s, u"changeActivityTime"_s},
            {u"id"_s, activity.id},
            {u"start"_s, text(newStart)},
            {u"end"_s, newEnd ? text(*newEnd) : QString()},
            {u"day"_s, dayText(day)},
            {u"startAt"_s, instant(newStart)},
            {u"endAt"_s, newEnd ? QVariant(instant(*newEnd)) : QVariant()},
            {u"dayAt"_s, instant(day)}});
    // Comes after record, so a handler already finds the call in the list.
    Q_EMIT rescheduled();
    co_return;
  }
  void updateRecurringOccurrenceTime(const Activity& activity, const DateTime& day, const DateTime& newStart,
                                     const std::optional<DateTime>& newEnd) override {
    record({{u"call"_s, u"updateRecurringOccurrenceTime"_s},
            {u"id"_s, activity.id},
            {u"day"_s, dayText(day)},
            {u"start"_s, text(newStart)},
            {u"end"_s, newEnd ? text(*newEnd) : QString()}});
  }
  void moveThisRecurringOccurrence(const Activity& activity, const DateTime& oldDay, const DateTime& newStart,
                                   const std::optional<DateTime>& newEnd,
                                   const DateTime& targetDay) override {
    record({{u"call"_s, u"moveThisRecurringOccurrence"_s},
            {u"id"_s, activity.id},
            {u"day"_s, dayText(oldDay)},
            {u"start"_s, text(newStart)},
            {u"end"_s, newEnd ? text(*newEnd) : QString()},
            {u"targetDay"_s, dayText(targetDay)}});
  }
  void shiftActivityChildren(const QString& parentId, Microseconds delta,
                             const QSet<QString>& excludeIds) override {
    QStringList exclude(excludeIds.begin(), excludeIds.end());
    // A QSet has no fixed order; sorting makes the recorded list comparable.
    exclude.sort();
    // Whole minutes, cut towards zero: 90 seconds are 90,000,000 microseconds and give 1, and −90
    // seconds give −1.
    record({{u"call"_s, u"shiftActivityChildren"_s},
            {u"id"_s, parentId},
            {u"deltaMinutes"_s, qint64(delta.count() / 60'000'000)},
            {u"exclude"_s, exclude}});
  }

  // "yyyy-MM-dd HH:mm" of the local clock.
  static QString text(const DateTime& t) {
    const DateFields f = t.toLocal().fields();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
  }
  // The first ten characters are the date: "2025-05-12 08:30" gives "2025-05-12".
  static QString dayText(const DateTime& t) { return text(t).left(10); }
  static QDateTime instant(const DateTime& t) {
    return QDateTime::fromMSecsSinceEpoch(t.millisecondsSinceEpoch());
  }

 Q_SIGNALS:
  void callsChanged();

 private:
  void record(QVariantMap call) {
    calls_.append(call);
    Q_EMIT callsChanged();
  }

  QVariantList calls_;
};

}  // namespace quelta::test
