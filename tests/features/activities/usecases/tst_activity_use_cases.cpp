/*
 * Tests the activity use cases, which check their input and then pass it to a repository method.
 * The fake repository records each call as text, such as add:a, so a case can check the result as
 * well as which call was made, or that none was. Adding validates the activity, updating also
 * stamps it from a clock and picks one of two writes, and the remaining use cases mostly forward.
 */
#include "../fake_activities_repository.h"
#include "features/activities/usecases/activity_use_cases.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The fixed id a is what shows up in the recorded calls, as in add:a or update:a.
Activity activity(const QString& title, const QString& description = {}) {
  Activity a;
  a.id = u"a"_s;
  a.title = title;
  a.description = description;
  return a;
}

}  // namespace

class TestActivityUseCases : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void addValidatesTitleDescriptionAndRecurrence_data() {
    QTest::addColumn<Activity>("activity");
    // An empty message means the add must succeed; any other text is the exact validation error
    // expected.
    QTest::addColumn<QString>("message");
    Activity weekly = activity(u"Run"_s);
    weekly.periodicity = ActivityPeriodicity::weekly;
    Activity weeklyWithDays = weekly;
    weeklyWithDays.repeatDays = {1};
    Activity weeklyWithStart = weekly;
    weeklyWithStart.dueDate = CalendarDate(2024, 3, 4);
    Activity blankAndRecurring = weekly;
    blankAndRecurring.title = u"   "_s;
    QTest::newRow("blank title") << activity(u"   "_s) << u"Title cannot be empty"_s;
    // Each limit is tested at its edge: 2000 characters pass and 2001 fail for a title, 5000 pass
    // and 5001 fail for a description.
    QTest::newRow("title of 2000") << activity(QString(2000, u'x')) << QString();
    QTest::newRow("title of 2001") << activity(QString(2001, u'x'))
                                   << u"Title must contain at most 2000 characters"_s;
    QTest::newRow("description of 5000") << activity(u"t"_s, QString(5000, u'd')) << QString();
    QTest::newRow("description of 5001")
        << activity(u"t"_s, QString(5001, u'd')) << u"Description must contain at most 5000 characters"_s;
    // Weekly with neither repeat days nor a due date. Either one alone is enough, as the two rows
    // below show.
    QTest::newRow("weekly without start or days")
        << weekly << u"For recurring activity, either start date or repeat days must be specified"_s;
    QTest::newRow("weekly with repeat days") << weeklyWithDays << QString();
    QTest::newRow("weekly with a start day") << weeklyWithStart << QString();
    QTest::newRow("one-off without a day") << activity(u"Call"_s) << QString();
    // Breaks two rules at once, the blank title and the missing recurrence data. Only the title's
    // message comes back, so the order of the checks matters.
    QTest::newRow("title checked first") << blankAndRecurring << u"Title cannot be empty"_s;
  }
  void addValidatesTitleDescriptionAndRecurrence() {
    // From here on this local variable hides the helper function of the same name.
    QFETCH(Activity, activity);
    QFETCH(QString, message);
    // The function runs once per row, and a new repository each time keeps the recorded calls of
    // one row out of the next.
    auto repository = std::make_shared<FakeActivitiesRepository>();
    const Result<void> result = test::wait(AddActivity(repository).call({activity}));
    if (message.isEmpty()) {
      QVERIFY(result);
      QCOMPARE(repository->calls, QStringList{u"add:a"_s});
      QCOMPARE(repository->written.front(), activity);  // unchanged: the repository stamps it
    } else {
      QCOMPARE(result.error(), ValidationFailure(message));
      // Validation has to come before the repository is called, so a rejected activity leaves no
      // trace there.
      QVERIFY(repository->calls.isEmpty());
    }
  }

  void updateStampsAndChoosesTheWrite() {
    auto repository = std::make_shared<FakeActivitiesRepository>();
    auto clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
    UpdateActivity update(repository, clock);
    Activity weekly = activity(u"Run"_s);
    weekly.periodicity = ActivityPeriodicity::weekly;  // no recurrence check on update
    // Without an exception the activity goes out through the plain update; with one, both go in a
    // single updateWith call, recorded with the two ids.
    QVERIFY(test::wait(update.call({weekly, std::nullopt})));
    ActivityException row;
    row.id = u"e"_s;
    QVERIFY(test::wait(update.call({weekly, row})));
    QCOMPARE(repository->calls, (QStringList{u"update:a"_s, u"updateWith:a:e"_s}));
    QCOMPARE(repository->written[0].updatedAt, clock->now());
    // The first update has an entry here too, without an exception, so the second update's
    // exception is at index 1.
    QCOMPARE(repository->writtenExceptions[1], std::optional<ActivityException>(row));

    // An invalid title writes neither the activity nor its exception.
    QCOMPARE(test::wait(update.call({activity(u""_s), row})).error(),
             ValidationFailure(u"Title cannot be empty"_s));
    // Still the two calls from above; the rejected update added none.
    QCOMPARE(repository->calls.size(), 2);
  }

  void deletesAndForwards() {
    auto repository = std::make_shared<FakeActivitiesRepository>();
    // The use case itself refuses an empty activity id, before the repository hears of it.
    QCOMPARE(test::wait(DeleteActivity(repository).call({QString()})).error(),
             ValidationFailure(u"ID cannot be empty"_s));
    QVERIFY(repository->calls.isEmpty());
    // Makes the fake fail for id x. The use case must hand that failure back unchanged.
    repository->failures.insert(u"x"_s, NotFoundFailure(u"Activity not found"_s));
    QCOMPARE(test::wait(DeleteActivity(repository).call({u"x"_s})).error(),
             NotFoundFailure(u"Activity not found"_s));
    // An empty exception id goes to the repository, which finds nothing.
    QVERIFY(test::wait(DeleteActivityException(repository).call({QString()})));
    ActivityException row;
    row.id = u"e"_s;
    QVERIFY(test::wait(SaveActivityException(repository).call({row})));
    QVERIFY(test::wait(ReorderActivities(repository).call({activity(u"t"_s)})));
    // The refused empty id is missing from the list, while the failed delete of x is in it. The
    // entry deleteException: ends at the colon because its id was empty.
    QCOMPARE(repository->calls,
             (QStringList{u"delete:x"_s, u"deleteException:"_s, u"saveException:e"_s, u"reorder:a"_s}));
  }
};

QTEST_GUILESS_MAIN(TestActivityUseCases)
#include "tst_activity_use_cases.moc"
