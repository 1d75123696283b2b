/*
 * Checks how stored rows, which keep enums as plain integers, turn into typed entities and back.
 * toEntity is fed positions inside and outside the enum ranges, fromEntity is tested by sending an
 * entity out and comparing what returns, and copyWith is tested for the fields it must leave
 * alone. Models are built in memory, so no database is opened. The only shared state is a list of
 * log messages, filled while one test has its own message handler installed.
 */
#include "core/database/activity_exception_model.h"
#include "core/database/activity_model.h"
#include "core/database/knowledge_item_model.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Lives at file level because a Qt message handler is a plain function pointer and cannot carry
// state of its own. The test that reads it clears it first, so messages from an earlier data row
// are not counted.
QStringList captured;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  captured << message;
}

}  // namespace

// Qt Test runs the private slots as tests; the two ending in _data only supply rows for the slot
// of the same name.
class TestRowModels : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // An activity position outside its enum moves to the nearest end instead of failing. In the
  // first row type 3 becomes event, status 4 cancelled, priority -2 low, periodicity 8 custom and
  // pattern 5 lastDayOfMonth.
  void activityPositionsAreClamped_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<qint64>("priority");
    QTest::addColumn<qint64>("periodicity");
    QTest::addColumn<std::optional<qint64>>("pattern");
    QTest::addColumn<Activity>("expected");
    Activity clamped;
    clamped.type = ActivityType::event;
    clamped.status = ActivityStatus::cancelled;
    clamped.priority = ActivityPriority::low;
    clamped.periodicity = ActivityPeriodicity::custom;
    clamped.monthlyPattern = MonthlyPattern::lastDayOfMonth;
    QTest::newRow("above and below") << qint64(3) << qint64(4) << qint64(-2) << qint64(8)
                                     << std::optional<qint64>(5) << clamped;
    Activity inRange;
    inRange.type = ActivityType::habit;
    inRange.status = ActivityStatus::inProgress;
    inRange.priority = ActivityPriority::critical;
    inRange.periodicity = ActivityPeriodicity::none;
    // Positions 0, 1 and 3 are habit, inProgress and critical. Periodicity -1 comes out as none,
    // and an absent pattern stays absent instead of turning into position 0.
    QTest::newRow("in range, no pattern")
        << qint64(0) << qint64(1) << qint64(3) << qint64(-1) << std::optional<qint64>() << inRange;
  }
  void activityPositionsAreClamped() {
    QFETCH(qint64, type);
    QFETCH(qint64, status);
    QFETCH(qint64, priority);
    QFETCH(qint64, periodicity);
    QFETCH(std::optional<qint64>, pattern);
    QFETCH(Activity, expected);
    ActivityModel m;
    m.type = type;
    m.status = status;
    m.priority = priority;
    m.periodicity = periodicity;
    m.monthlyPattern = pattern;
    // Only the five enum fields are compared, so the expected Activity may leave its other fields
    // at their defaults.
    const Activity a = m.toEntity();
    QCOMPARE(a.type, expected.type);
    QCOMPARE(a.status, expected.status);
    QCOMPARE(a.priority, expected.priority);
    QCOMPARE(a.periodicity, expected.periodicity);
    QCOMPARE(a.monthlyPattern, expected.monthlyPattern);
  }

  // The single lastCompletedOn date stands in only while the list of completed days is empty. Once
  // the list holds 1 and 2 March it is returned as it is, and 5 March is not merged into it.
  void completedDaysFallBackToTheLastCompletedDay() {
    ActivityModel m;
    QVERIFY(m.toEntity().completedDates.isEmpty());
    m.lastCompletedOn = CalendarDate(2024, 3, 5);
    QCOMPARE(m.toEntity().completedDates, QList<CalendarDate>{CalendarDate(2024, 3, 5)});
    QCOMPARE(m.toEntity().lastCompletedOn, m.lastCompletedOn);
    m.completedDates = {CalendarDate(2024, 3, 1), CalendarDate(2024, 3, 2)};
    QCOMPARE(m.toEntity().completedDates, m.completedDates);
  }

  void activityRecordRoundTrips() {
    Activity a;
    a.id = u"a"_s;
    a.title = u"t"_s;
    a.type = ActivityType::habit;
    a.periodicity = ActivityPeriodicity::monthly;
    a.monthlyPattern = MonthlyPattern::weekOfMonth;
    a.weekOfMonth = -1;
    // This and the next three values do not fit a signed 32-bit integer. If a conversion step
    // narrowed them to int, 1 << 33 would become 0 and the comparison of whole entities would
    // fail.
    a.repeatDays = {1, qint64(1) << 33};
    a.repeatInterval = qint64(1) << 32;
    a.repeatCount = qint64(1) << 31;
    a.notificationMinutesBefore = -(qint64(1) << 34);
    a.completedDates = {CalendarDate(2024, 1, 1)};
    a.isDeleted = true;
    a.version = 4;
    const ActivityModel m = ActivityModel::fromEntity(a);
    // Enums are stored by position, habit as 0 and weekOfMonth as 1, so reordering the enumerators
    // would change what existing rows mean.
    QCOMPARE(m.type, 0);
    QCOMPARE(m.monthlyPattern, std::optional<qint64>(1));
    QCOMPARE(m.toEntity(), a);
    a.monthlyPattern.reset();
    QCOMPARE(ActivityModel::fromEntity(a).monthlyPattern, std::nullopt);  // none, not 0
  }

  // For these models an argument left out and an explicit nullopt both mean "keep", so
  // rootSeriesId stays "root" and sortOrder stays 3.
  void activityCopyWithNeverClears() {
    ActivityModel m;
    m.id = u"a"_s;
    m.rootSeriesId = u"root"_s;
    m.sortOrder = 3;
    ActivityModel expected = m;
    expected.isDeleted = true;
    expected.updatedAt = DateTime::utc(2024, 1, 1);
    QCOMPARE(m.copyWith({.isDeleted = true, .updatedAt = DateTime::utc(2024, 1, 1)}), expected);
    QCOMPARE(m.copyWith({.rootSeriesId = std::nullopt, .sortOrder = std::nullopt}), m);
  }

  // Overrides follow a different rule from activities: status 4 on an activity is clamped to
  // cancelled, while the same 4 in an exception must not invent an override nobody set.
  void exceptionOverridePositions_data() {
    QTest::addColumn<std::optional<qint64>>("status");
    QTest::addColumn<std::optional<ActivityStatus>>("expected");
    QTest::addColumn<bool>("logged");
    QTest::newRow("completed") << std::optional<qint64>(2) << std::optional(ActivityStatus::completed)
                               << false;
    QTest::newRow("none") << std::optional<qint64>() << std::optional<ActivityStatus>() << false;
    // Out of range: read as no override and logged, so one synced row cannot blank every list.
    QTest::newRow("above") << std::optional<qint64>(4) << std::optional<ActivityStatus>() << true;
    QTest::newRow("negative") << std::optional<qint64>(-1) << std::optional<ActivityStatus>() << true;
  }
  void exceptionOverridePositions() {
    QFETCH(std::optional<qint64>, status);
    QFETCH(std::optional<ActivityStatus>, expected);
    QFETCH(bool, logged);
    ActivityExceptionModel m;
    m.id = u"e7"_s;
    m.overrideStatus = status;
    // A valid type sits beside the tested status in each row, so the test also shows that dropping
    // one bad override leaves its neighbour intact.
    m.overrideType = 1;
    captured.clear();
    // The handler is swapped in only around toEntity and put back before the first QCOMPARE. A
    // failing QCOMPARE returns from the function at once and would otherwise leave capture
    // installed for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const ActivityException e = m.toEntity();
    qInstallMessageHandler(previous);
    QCOMPARE(e.overrideStatus, expected);
    QCOMPARE(e.overrideType, std::optional(ActivityType::task));
    QCOMPARE(captured.size(), logged ? 1 : 0);
    // front() needs a message to exist; the size check above has already returned if the expected
    // one is missing.
    if (logged)
      QVERIFY2(captured.front().contains(u"e7"_s) && captured.front().contains(u"override_status"_s),
               qPrintable(captured.front()));
  }

  void exceptionRecordRoundTrips() {
    ActivityException e;
    e.id = u"e"_s;
    e.seriesId = u"s"_s;
    e.originalDate = DateTime::local(2024, 3, 5);
    e.overrideType = ActivityType::event;
    e.overridePriority = ActivityPriority::high;
    e.overrideStatus = ActivityStatus::cancelled;
    e.overrideTagIds = QStringList{};
    e.overrideNotificationMinutesBefore = 30;
    e.version = 2;
    const ActivityExceptionModel m = ActivityExceptionModel::fromEntity(e);
    // Event is position 2 and cancelled position 3, the last status, which is why 4 is the first
    // value out of range above.
    QCOMPARE(m.overrideType, std::optional<qint64>(2));
    QCOMPARE(m.overrideStatus, std::optional<qint64>(3));
    QCOMPARE(m.toEntity(), e);
  }

  void knowledgeModel() {
    KnowledgeItem item;
    item.id = u"p"_s;
    item.title = u"t"_s;
    item.tags = {u"x"_s};
    item.iconName = u"i"_s;
    item.colorValue = 5;
    item.parentId = u"root"_s;
    const KnowledgeItemModel m = KnowledgeItemModel::fromEntity(item);
    QCOMPARE(m.isDeleted, false);
    QCOMPARE(m.toEntity(), item);

    // The copy starts from a deleted row with a sort order, so the checks below can tell a kept
    // value from a default one.
    KnowledgeItemModel deleted = m;
    deleted.isDeleted = true;
    deleted.sortOrder = 2;
    // A reset wins over a given value; fields without a reset are never cleared.
    const KnowledgeItemModel copy = deleted.copyWith({.title = u"new"_s,
                                                      .iconName = u"other"_s,
                                                      .resetIconName = true,
                                                      .resetColorValue = true,
                                                      .sortOrder = {}});
    QCOMPARE(copy.iconName, std::nullopt);
    QCOMPARE(copy.colorValue, std::nullopt);
    QCOMPARE(copy.title, u"new"_s);
    // sortOrder was passed as an empty value above, so the 2 shows that empty means "keep" and
    // that clearing needs a reset flag.
    QCOMPARE(copy.sortOrder, std::optional<qint64>(2));
    QCOMPARE(copy.isDeleted, true);
    QCOMPARE(copy.parentId, m.parentId);
    QCOMPARE(copy.tags, m.tags);
  }
};

QTEST_GUILESS_MAIN(TestRowModels)
#include "tst_row_models.moc"
