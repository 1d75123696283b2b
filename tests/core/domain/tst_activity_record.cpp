/*
 * Checks the activity records, the enum helpers and the id generator by comparing plain values,
 * with no database behind them. Equality and series cases start from one shared sample and change
 * a field or two at a time, so a failed check points at the field just touched. The enum cases pin
 * integer positions and names, which follow from the order and spelling of the enumerators.
 */
#include "core/domain/activity.h"
#include "core/domain/activity_enums.h"
#include "core/domain/activity_exception.h"
#include "core/domain/id_generator.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

Activity sample() {
  Activity a;
  a.id = u"a1"_s;
  a.title = u"Read"_s;
  a.createdAt = DateTime::local(2026, 1, 1, 8);
  a.tagIds = {u"t1"_s, u"t2"_s};
  return a;
}

}  // namespace

class TestActivityRecord : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void newActivityTakesDefaults() {
    const Activity a;
    QCOMPARE(a.type, ActivityType::task);
    QCOMPARE(a.status, ActivityStatus::notStarted);
    QCOMPARE(a.priority, ActivityPriority::medium);
    QCOMPARE(a.periodicity, ActivityPeriodicity::none);
    QCOMPARE(a.repeatInterval, qint64(1));
    QVERIFY(a.showOnTimeline && a.showInList && a.showInCategories);
    QVERIFY(!a.pinnedToTimeline && !a.isDeleted);
  }

  void equalityCoversEveryFieldAndListOrder() {
    const Activity a = sample();
    Activity copy = a;
    QCOMPARE(copy, a);
    // The same two tags swapped: the lists hold equal elements, so only a comparison that respects
    // order tells them apart.
    copy.tagIds = {u"t2"_s, u"t1"_s};
    QVERIFY(!(copy == a));
    // Start again from the original; the swapped tags would otherwise already make the records
    // differ and the version would go untested.
    copy = a;
    copy.version = 3;
    QVERIFY(!(copy == a));
    copy = a;
    copy.completedDates = {CalendarDate(2026, 1, 2)};
    QVERIFY(!(copy == a));
  }

  void seriesIdPrefersRootSeriesId() {
    Activity a = sample();
    QCOMPARE(a.seriesId(), u"a1"_s);
    QVERIFY(!a.isPartOfSeries());
    a.periodicity = ActivityPeriodicity::daily;
    a.rootSeriesId = u"root"_s;
    QCOMPARE(a.seriesId(), u"root"_s);
    QVERIFY(a.isRecurring());
    // With the recurrence switched off, the root id alone still ties the record to its series.
    a.periodicity = ActivityPeriodicity::none;
    QVERIFY(a.isPartOfSeries());
  }

  void isActive_data() {
    QTest::addColumn<ActivityStatus>("status");
    QTest::addColumn<bool>("active");
    QTest::newRow("notStarted") << ActivityStatus::notStarted << true;
    QTest::newRow("inProgress") << ActivityStatus::inProgress << true;
    QTest::newRow("completed") << ActivityStatus::completed << false;
    QTest::newRow("cancelled") << ActivityStatus::cancelled << false;
  }
  void isActive() {
    QFETCH(ActivityStatus, status);
    QFETCH(bool, active);
    Activity a = sample();
    a.status = status;
    QCOMPARE(ActivityStatusQueries::isActive(a), active);
  }

  void storedPositionsFollowDeclarationOrder() {
    // Positions count from 0, so event is the third enumerator. Inserting or moving an enumerator
    // shifts these numbers and changes the meaning of integers already stored.
    QCOMPARE(enumPosition(ActivityType::event), 2);
    QCOMPARE(enumPosition(ActivityStatus::cancelled), 3);
    QCOMPARE(enumPosition(ActivityPriority::critical), 3);
    QCOMPARE(enumPosition(ActivityPeriodicity::custom), 7);
    QCOMPARE(enumPosition(MonthlyPattern::lastDayOfMonth), 2);
    QCOMPARE(enumFromPosition<ActivityPeriodicity>(4), ActivityPeriodicity::weekly);
  }

  void positionOutOfRange() {
    // The four statuses take positions 0 to 3, so 4 is the first one past the end.
    QCOMPARE(enumFromPosition<ActivityStatus>(4), std::nullopt);
    QCOMPARE(enumFromPosition<ActivityStatus>(-1), std::nullopt);
    // Clamping picks the nearest end instead of giving nothing: 9 becomes 3, and -5 becomes 0.
    QCOMPARE(enumFromPositionClamped<ActivityStatus>(9), ActivityStatus::cancelled);
    QCOMPARE(enumFromPositionClamped<ActivityStatus>(-5), ActivityStatus::notStarted);
    QCOMPARE(enumFromPositionClamped<MonthlyPattern>(3), MonthlyPattern::lastDayOfMonth);
  }

  void namesAndTexts() {
    QCOMPARE(enumName(ActivityStatus::notStarted), u"notStarted"_s);
    QCOMPARE(enumText(ActivityPeriodicity::weekdays), u"ActivityPeriodicity.weekdays"_s);
    QCOMPARE(enumText(ActivityRecurringDeleteChoice::thisAndFuture),
             u"ActivityRecurringDeleteChoice.thisAndFuture"_s);
    QCOMPARE(enumFromName<MonthlyPattern>(u"weekOfMonth"), MonthlyPattern::weekOfMonth);
    // Names match by exact case.
    QCOMPARE(enumFromName<MonthlyPattern>(u"WeekOfMonth"), std::nullopt);
  }

  void exceptionEqualityTellsEmptyOverrideFromNone() {
    ActivityException row;
    row.id = u"x"_s;
    row.seriesId = u"s"_s;
    ActivityException other = row;
    // An empty list is a value, while row has none set, so the two must stay distinct.
    other.overrideTagIds = QStringList();
    QVERIFY(!(other == row));
  }

  void randomIdsAreVersion4() {
    const QString id = randomUuidV4();
    // 32 hex digits and 4 hyphens. Index 14 follows 8 digits, a hyphen, 4 digits and a hyphen,
    // which is where a UUID carries its version.
    QCOMPARE(id.size(), 36);
    QCOMPARE(id.at(14), QLatin1Char('4'));
    QVERIFY(id != randomUuidV4());
  }
};

}  // namespace quelta

QTEST_GUILESS_MAIN(quelta::TestActivityRecord)
#include "tst_activity_record.moc"
