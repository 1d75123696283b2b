/*
 * Checks how reminders are planned from activities, exception rows, a language and a fixed current
 * time. The hash that turns a key into a notification id is tested alone first, then the ids, the
 * number of days planned ahead and the exact moments are tested through NotificationPlan::build.
 * Functions ending in _data fill a table, and the slot of the same name runs once per row.
 */
#include "features/activities/notifications/notification_plan.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The date inside dueTime is a fixed day in December 2024 and does not matter: the tests expect
// only its hour and minute to be used, with the day coming from due or from the repetition.
Activity reminded(const QString& id, ActivityPeriodicity periodicity, std::optional<CalendarDate> due,
                  int hour, int minute, int lead) {
  Activity a;
  a.id = id;
  a.title = QStringLiteral("Stretch");
  a.createdAt = DateTime::local(2024, 12, 1, 8);
  a.periodicity = periodicity;
  a.dueDate = due;
  a.dueTime = DateTime::local(2024, 12, 1, hour, minute);
  a.notificationMinutesBefore = lead;
  return a;
}

// The id is derived from the series, so two rows of one series would share it; the cancelled row
// further down sets its own.
ActivityException overrideRow(const QString& seriesId, const CalendarDate& day) {
  ActivityException r;
  r.id = seriesId + QStringLiteral("-x");
  r.seriesId = seriesId;
  r.originalDate = day;
  r.createdAt = DateTime::local(2025, 1, 1);
  r.updatedAt = r.createdAt;
  return r;
}

// "id day fireAt" per reminder, in plan order.
QStringList describe(const QList<ScheduledNotification>& plan) {
  QStringList out;
  for (const auto& n : plan)
    out << n.activityId + u' ' + NotificationPlan::dateKey(n.occurrenceDay) + u' ' +
               NotificationPlan::minuteKey(n.fireAt);
  return out;
}

// Ten minutes before nine: a 09:00 activity with a lead of 15 has already missed today's reminder
// at 08:45, while one with a lead of 5 or 0 is still ahead.
const DateTime kNow = DateTime::local(2025, 1, 7, 8, 50);
const auto kDaily = ActivityPeriodicity::daily;
const auto kNone = ActivityPeriodicity::none;

}  // namespace

class TestNotificationPlan : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The numbers are literals, so a change to the hash fails here even if the new one is consistent
  // with itself.
  void idsMatchTheFixedHash_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one char") << QStringLiteral("a") << 170824770;
    QTest::newRow("beyond latin-1") << QStringLiteral("Grüße") << 741072756;
    // The same number is expected for the one-off in the next test, which ties this key to what
    // build() produces: 10:00 less 15 minutes gives 09:45.
    QTest::newRow("one-off key") << QStringLiteral("a1_202501070945_en|Stretch||15") << 242120461;
  }
  void idsMatchTheFixedHash() {
    QFETCH(QString, key);
    QFETCH(int, id);
    QCOMPARE(NotificationPlan::idFromKey(key), id);
  }

  // The first reminder's id, recomputed from its parts by hand.
  void planIdsAreStableAndCarryEveryShownValue_data() {
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("firstId");
    Activity single = reminded(QStringLiteral("a1"), kNone, CalendarDate(2025, 1, 7), 10, 0, 15);
    // Due at 09:00 with a lead of 15, so today's reminder has passed and the first id belongs to 8
    // January.
    Activity series = reminded(QStringLiteral("a1"), kDaily, CalendarDate(2025, 1, 1), 9, 0, 15);
    Activity described = series;
    described.description = QStringLiteral("Mat");
    QTest::newRow("one-off") << single << QStringLiteral("en") << 242120461;
    QTest::newRow("series") << series << QStringLiteral("en") << 183651313;
    // Only the language differs from the row above, and in the next row only the description. Both
    // must change the id, so a reminder whose shown text changes gets a new one.
    QTest::newRow("series, other language") << series << QStringLiteral("de") << 433857061;
    QTest::newRow("series, description") << described << QStringLiteral("en") << 847839167;
  }
  void planIdsAreStableAndCarryEveryShownValue() {
    QFETCH(Activity, activity);
    QFETCH(QString, language);
    QFETCH(int, firstId);
    const auto plan = NotificationPlan::build({activity}, ActivityExceptionIndex::empty(), language, kNow);
    QVERIFY(!plan.isEmpty());
    QCOMPARE(plan.first().id, firstId);
    QCOMPARE(NotificationPlan::build({activity}, ActivityExceptionIndex::empty(), language, kNow), plan);
  }

  // Title, time and lead are equal, so only the activity's own id can keep the two reminders
  // apart. Both fire at 08:55.
  void sameTextsOfTwoActivitiesGiveTwoIds() {
    const Activity a = reminded(QStringLiteral("a"), kNone, CalendarDate(2025, 1, 9), 9, 0, 5);
    Activity b = a;
    b.id = QStringLiteral("b");
    const auto plan =
        NotificationPlan::build({a, b}, ActivityExceptionIndex::empty(), QStringLiteral("en"), kNow);
    QCOMPARE(plan.size(), 2);
    QVERIFY(plan[0].id != plan[1].id);
    QCOMPARE(plan[0].fireAt, plan[1].fireAt);
  }

  // Each daily series is due at 09:00 with no lead; planned at 08:50 it is announced today and on every
  // day through the horizon end's day.
  void horizonFollowsTheRecurringCount_data() {
    // The rows sit on both sides of each step: up to 2 series give 30 days, up to 5 give 10, up to
    // 10 give 5, up to 20 give 3, and 21 gives 2.
    QTest::addColumn<int>("recurring");
    QTest::addColumn<int>("oneOffs");
    QTest::addColumn<int>("horizon");
    QTest::newRow("2") << 2 << 0 << 30;
    QTest::newRow("3") << 3 << 0 << 10;
    // Eight activities in all would shorten the horizon to 5 days if one-offs were counted; it has
    // to stay at 30.
    QTest::newRow("2 and one-offs") << 2 << 6 << 30;
    QTest::newRow("5") << 5 << 0 << 10;
    QTest::newRow("6") << 6 << 0 << 5;
    QTest::newRow("10") << 10 << 0 << 5;
    QTest::newRow("11") << 11 << 0 << 3;
    QTest::newRow("20") << 20 << 0 << 3;
    QTest::newRow("21") << 21 << 0 << 2;
  }
  void horizonFollowsTheRecurringCount() {
    QFETCH(int, recurring);
    QFETCH(int, oneOffs);
    QFETCH(int, horizon);
    QList<Activity> activities;
    for (int i = 0; i < oneOffs; ++i)
      activities << reminded(QStringLiteral("o%1").arg(i), kNone, CalendarDate(2025, 1, 8), 9, 0, 0);
    for (int i = 0; i < recurring; ++i)
      activities << reminded(QStringLiteral("s%1").arg(i), kDaily, CalendarDate(2025, 1, 1), 9, 0, 0);
    // A series without a lead gets no reminder and must not count towards the horizon. In the rows
    // with 2, 5, 10 and 20 series, counting it would tip the plan into the next shorter step.
    Activity silent = reminded(QStringLiteral("silent"), kDaily, CalendarDate(2025, 1, 1), 9, 0, 0);
    silent.notificationMinutesBefore.reset();
    activities << silent;
    const auto plan =
        NotificationPlan::build(activities, ActivityExceptionIndex::empty(), QStringLiteral("en"), kNow);
    // Today counts as well as the days ahead, hence the plus one: 2 series over 30 days give 62
    // reminders, and 68 with six one-offs.
    QCOMPARE(plan.size(), oneOffs + recurring * (horizon + 1));
    // With a horizon of 30 the day argument is 37, so this relies on CalendarDate carrying it over
    // to 6 February.
    QCOMPARE(plan.last().occurrenceDay, CalendarDate(2025, 1, 7 + horizon));
  }

  void plansTheRightMoments_data() {
    QTest::addColumn<QList<Activity>>("activities");
    QTest::addColumn<QList<ActivityException>>("exceptions");
    QTest::addColumn<QStringList>("expected");

    Activity daily = reminded(QStringLiteral("d"), kDaily, CalendarDate(2025, 1, 1), 9, 0, 15);
    // The end date is inclusive: 10 January still gets its reminder.
    daily.repeatEndDate = CalendarDate(2025, 1, 10);
    QTest::newRow("series skips a passed reminder today")
        << QList<Activity>{daily} << QList<ActivityException>{}
        << QStringList{u"d 20250108 202501080845"_s, u"d 20250109 202501090845"_s,
                       u"d 20250110 202501100845"_s};

    // A tombstone and a cancelled override silence their day in the same way, which leaves only 10
    // January.
    ActivityException tomb = overrideRow(QStringLiteral("d"), CalendarDate(2025, 1, 8));
    tomb.isDeleted = true;
    ActivityException cancelled = overrideRow(QStringLiteral("d"), CalendarDate(2025, 1, 9));
    cancelled.id = QStringLiteral("c");
    cancelled.overrideStatus = ActivityStatus::cancelled;
    QTest::newRow("removed and cancelled days")
        << QList<Activity>{daily} << QList<ActivityException>{tomb, cancelled}
        << QStringList{u"d 20250110 202501100845"_s};

    ActivityException moved = overrideRow(QStringLiteral("d"), CalendarDate(2025, 1, 9));
    moved.overrideDueTime = DateTime::local(2025, 1, 9, 7, 30);
    // Zero is a real lead meaning at the due time, not a missing one, so the reminder fires at
    // 07:30 sharp. The override replaces both the series time and its lead.
    moved.overrideNotificationMinutesBefore = 0;
    Activity doneDay = daily;
    // Completing a single day drops that day's reminder only; 8 January keeps its normal 08:45.
    doneDay.completedDates = {CalendarDate(2025, 1, 10)};
    QTest::newRow("override time and a completed day")
        << QList<Activity>{doneDay} << QList<ActivityException>{moved}
        << QStringList{u"d 20250108 202501080845"_s, u"d 20250109 202501090730"_s};

    Activity finished = daily;
    finished.status = ActivityStatus::completed;
    Activity seriesCancelled = daily;
    seriesCancelled.id = QStringLiteral("k");
    // Cancelled on the series itself does not stop reminders, unlike the cancelled override of a
    // single day above. The end date of 8 January leaves just one to compare.
    seriesCancelled.status = ActivityStatus::cancelled;
    seriesCancelled.repeatEndDate = CalendarDate(2025, 1, 8);
    QTest::newRow("completed series is silent, cancelled series is not")
        << QList<Activity>{finished, seriesCancelled} << QList<ActivityException>{}
        << QStringList{u"k 20250108 202501080845"_s};

    // Half an hour before 00:10 on 9 January is 23:40 on the 8th. The occurrence day stays the 9th
    // although the reminder fires a day earlier.
    QTest::newRow("lead crosses midnight")
        << QList<Activity>{reminded(QStringLiteral("m"), kNone, CalendarDate(2025, 1, 9), 0, 10, 30)}
        << QList<ActivityException>{} << QStringList{u"m 20250109 202501082340"_s};

    // Without a date the next possible day is taken: 08:00 has passed at 08:50, so it becomes 8
    // January. In the row after this, 08:55 is still to come and the day stays today.
    QTest::newRow("undated one-off moves to tomorrow")
        << QList<Activity>{reminded(QStringLiteral("u"), kNone, std::nullopt, 8, 0, 0)}
        << QList<ActivityException>{} << QStringList{u"u 20250108 202501080800"_s};
    QTest::newRow("undated one-off later today")
        << QList<Activity>{reminded(QStringLiteral("u"), kNone, std::nullopt, 9, 0, 5)}
        << QList<ActivityException>{} << QStringList{u"u 20250107 202501070855"_s};

    Activity done = reminded(QStringLiteral("x"), kNone, CalendarDate(2025, 1, 9), 9, 0, 0);
    done.status = ActivityStatus::completed;
    // Of the three only f remains. It lies 90 days ahead, so the horizon of at most 30 days limits
    // series but not one-offs.
    QTest::newRow("past, far and done one-offs")
        << QList<Activity>{reminded(QStringLiteral("y"), kNone, CalendarDate(2025, 1, 6), 9, 0, 0),
                           reminded(QStringLiteral("f"), kNone, CalendarDate(2025, 4, 7), 9, 0, 0), done}
        << QList<ActivityException>{} << QStringList{u"f 20250407 202504070900"_s};
  }
  void plansTheRightMoments() {
    QFETCH(QList<Activity>, activities);
    QFETCH(QList<ActivityException>, exceptions);
    QFETCH(QStringList, expected);
    const auto plan = NotificationPlan::build(activities, ActivityExceptionIndex::of(exceptions),
                                              QStringLiteral("en"), kNow);
    QCOMPARE(describe(plan), expected);
    // Ids must be non-negative and stay below the largest signed 32-bit value, which is itself
    // excluded.
    for (const auto& n : plan)
      QVERIFY(n.id >= 0 && n.id < 0x7FFFFFFF);
  }
};

QTEST_GUILESS_MAIN(TestNotificationPlan)
#include "tst_notification_plan.moc"
