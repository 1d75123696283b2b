/*
 * Checks how the notification service turns activities and the language setting into the pending
 * set of local reminders. Each test builds a Fixture that joins the service and LocalNotifications
 * to fakes, drives it through calls such as init, reconcile, resumed or dispose, and then compares
 * the pending set, the run counter or the fakes' read counts. Time is real here: the 20 ms
 * settings read and the 40 ms debounce decide which runs overlap, so the waits in the tests are
 * chosen to outlast them.
 */
#include "features/activities/fake_activities_repository.h"
#include "features/activities/notifications/desktop_notification_service.h"
#include "shared/l10n/app_locales.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Well above the 5 ms between the changes of the burst test, so that a burst stays within the
// wait.
constexpr std::chrono::milliseconds kDebounce{40};

// Keeps what it is asked to show, in order, so that a test can count the reminders.
struct RecordingNotifier final : DesktopNotifier {
  QList<PendingReminder> shown;
  void notify(const PendingReminder& reminder) override { shown << reminder; }
};

// Answers after a short wait so that reconciles overlap; counts the reads.
struct FakeSettings final : SettingsRepository {
  std::optional<QString> language;  // none: the read fails
  int reads = 0;
  QCoro::Task<Result<Settings>> getSettings() override {
    // Counted before the wait, so a read whose caller goes away in the middle still counts.
    ++reads;
    // Read before the wait: a test that ends mid-read frees the fake while the timer still runs.
    const std::optional<QString> answer = language;
    QTimer timer;
    timer.start(20);
    // Suspends here and hands control back to the caller, which lets a test ask for more
    // reconciles or drop the service in mid-read.
    co_await timer;
    if (!answer)
      co_return fail(DatabaseFailure(u"no settings"_s));
    Settings s;
    s.language = *answer;
    co_return s;
  }
  // Echoes its argument: language stays as it was and nothing goes out on the stream.
  QCoro::Task<Result<Settings>> updateSettings(Settings s) override { co_return s; }
  QCoro::Task<Result<Settings>> changeSettings(Settings::Changes changes) override {
    co_return Settings().copyWith(changes);
  }
  Stream<Settings> watchSettings() override { return controller.stream(); }
  StreamController<Settings> controller;
};

// The due date and the due time come from the same moment, and the id doubles as the title.
Activity reminded(const QString& id, const DateTime& due, int lead = 0) {
  Activity a;
  a.id = id;
  a.title = id;
  a.createdAt = DateTime::local(2024, 1, 1);
  a.dueDate = CalendarDate(due);
  a.dueTime = due;
  a.notificationMinutesBefore = lead;
  return a;
}

// Members are destroyed in reverse order, so the service, declared last, goes first while the
// clock and the notifications it was built with still exist. It sits in a unique_ptr so that a
// test can also destroy it early and keep the rest.
struct Fixture {
  // Its own ticking clock: the pending set compares due times against it.
  SystemClock clock;
  RecordingNotifier notifier;
  LocalNotifications local{notifier, clock};
  std::shared_ptr<testing::FakeActivitiesRepository> activities =
      std::make_shared<testing::FakeActivitiesRepository>();
  std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
  std::unique_ptr<DesktopNotificationService> service =
      std::make_unique<DesktopNotificationService>(activities, settings, local, clock, kDebounce);

  // Drops the seconds, which moves the result back by less than a minute: at 10:20:45, two hours
  // ahead gives 12:20:00.
  DateTime inHours(int hours) const {
    const DateTime t = clock.now().add(std::chrono::hours(hours));
    return DateTime::local(t.year(), t.month(), t.day(), t.hour(), t.minute());
  }
  QList<int> pendingIds() const {
    QList<int> ids;
    for (const auto& p : local.pending())
      ids << p.id;
    return ids;
  }
};

}  // namespace

class TestNotificationService : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The ten changes spread over about 45 ms, longer than the 40 ms debounce. A wait counted from
  // the first change alone would end inside the burst, so the single further run shows that each
  // change starts the wait again.
  void burstOfChangesLeadsToOneReconcile() {
    Fixture f;
    f.settings->language = u"en"_s;
    QCoro::waitFor(f.service->init());
    QCOMPARE(f.service->runsStarted(), 1);
    QElapsedTimer sinceLast;
    for (int i = 0; i < 10; ++i) {
      f.activities->activities.add({reminded(u"a"_s, f.inHours(2))});
      sinceLast.start();
      QTest::qWait(5);
    }
    QVERIFY(QTest::qWaitFor([&] { return f.service->runsStarted() == 2; }, 2000));
    // Allows a timer to fire slightly early: at least 35 ms must have passed since the last
    // change.
    QVERIFY(sinceLast.elapsed() >= kDebounce.count() - 5);
    // The counter rises when a run starts, but the reminder is scheduled only after the settings
    // read, so this has to poll.
    QTRY_COMPARE(f.local.pending().size(), 1);
    // Three debounce times of quiet give a stray third run the chance to show itself.
    QTest::qWait(int(kDebounce.count()) * 3);
    QCOMPARE(f.service->runsStarted(), 2);
    // The watched list was used: no read of the repository after the first run.
    QCOMPARE(f.activities->reads, 1);
  }

  void overlappingRequestsShareOneFurtherRun() {
    Fixture f;
    f.settings->language = u"en"_s;
    f.activities->stored = {reminded(u"a"_s, f.inHours(3))};
    // This call starts the first run, which suspends in the settings read; the next three arrive
    // during that read and must merge into one further run.
    auto first = f.service->reconcile();
    auto second = f.service->reconcile();
    auto third = f.service->reconcile(true);
    auto fourth = f.service->reconcile();
    QCoro::waitFor(std::move(fourth));
    // The later callers waited for the run under way only.
    QCOMPARE(f.service->runsStarted(), 2);
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(third));
    // Long enough for the second run to finish its 20 ms read and for an unwanted third to start.
    QTest::qWait(100);
    QCOMPARE(f.service->runsStarted(), 2);
    QCOMPARE(f.settings->reads, 2);
    QCOMPARE(f.local.pending().size(), 1);
  }

  void keepsTheSoonest64AndCancelsTheRest() {
    Fixture f;
    f.settings->language = u"en"_s;
    QList<Activity> many;
    // Added from the latest to the soonest, a99 first and a0 last, so taking the first 64 of the
    // list would keep the wrong ones.
    for (int i = 99; i >= 0; --i)
      many << reminded(u"a%1"_s.arg(i), f.inHours(1 + i));
    f.activities->stored = many;
    QCoro::waitFor(f.service->reconcile());
    const auto pending = f.local.pending();
    QCOMPARE(pending.size(), 64);
    QCOMPARE(pending.first().payload, u"a0"_s);
    QCOMPARE(pending.last().payload, u"a63"_s);

    // Done and retitled activities leave; their old ids are cancelled, the others stay untouched.
    const QList<int> before = f.pendingIds();
    many.removeLast();                 // a0
    many.last().title = u"renamed"_s;  // a1
    // With a0 gone, a64 moves up into the free place and the count stays at 64.
    f.activities->stored = many;
    QCoro::waitFor(f.service->reconcile());
    const QList<int> after = f.pendingIds();
    QCOMPARE(after.size(), 64);
    // a1 is still due, but its id depends on the title, so renaming it replaces the old id.
    QVERIFY(!after.contains(before[0]) && !after.contains(before[1]));
    for (int i = 2; i < 64; ++i)
      QVERIFY(after.contains(before[i]));
    QCOMPARE(f.local.pending().first().title, u"renamed"_s);
  }

  void unreadableSettingsSpeakEnglish() {
    Fixture f;
    f.settings->language = u"ru"_s;
    f.activities->stored = {reminded(u"a"_s, f.inHours(2))};
    QCoro::waitFor(f.service->reconcile());
    QCOMPARE(f.service->languageCode(), u"ru"_s);
    const int russianId = f.pendingIds().value(0);
    // Its language is left unset, so the settings read fails and the service has to fall back to
    // English.
    Fixture g;
    g.activities->stored = f.activities->stored;
    QCoro::waitFor(g.service->reconcile());
    QCOMPARE(g.service->languageCode(), u"en"_s);
    QVERIFY(g.pendingIds().value(0) != russianId);
    // Also proves that a reminder exists: value(0) of an empty list would give a default one,
    // without this text.
    QVERIFY(g.local.pending().value(0).body.startsWith(u"Starts at "_s));
  }

  // The reminders speak the language the interface shows for the same stored code, and their ids follow it.
  void remindersSpeakTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::newRow("ru") << u"ru"_s << u"ru"_s;
    QTest::newRow("ru-RU") << u"ru-RU"_s << u"ru"_s;
    QTest::newRow("ru_RU") << u"ru_RU"_s << u"ru"_s;
    QTest::newRow("en_US") << u"en_US"_s << u"en"_s;
    QTest::newRow("another language") << u"de"_s << u"en"_s;
  }
  void remindersSpeakTheInterfaceLanguage() {
    QFETCH(QString, code);
    QFETCH(QString, language);
    const std::optional<QLocale> shown = AppLocales::fromLanguageCode(code);
    QCOMPARE(shown && shown->language() == QLocale::Russian, language == u"ru"_s);

    Fixture f;
    f.settings->language = code;
    f.activities->stored = {reminded(u"a"_s, f.inHours(2))};
    QCoro::waitFor(f.service->reconcile());
    QCOMPARE(f.service->languageCode(), language);
    QVERIFY(
        f.local.pending().value(0).body.startsWith(language == u"ru"_s ? u"Начало в "_s : u"Starts at "_s));
    // Stores the plain code, such as ru for ru_RU. Equal ids show that they follow the language
    // arrived at, not the spelling of the stored code.
    Fixture same;
    same.settings->language = language;
    same.activities->stored = f.activities->stored;
    QCoro::waitFor(same.service->reconcile());
    QCOMPARE(f.pendingIds(), same.pendingIds());
  }

  void resumingReadsAfresh() {
    Fixture f;
    f.settings->language = u"en"_s;
    QCoro::waitFor(f.service->init());
    f.activities->activities.add({reminded(u"watched"_s, f.inHours(2))});
    QTRY_COMPARE(f.service->runsStarted(), 2);
    QTRY_COMPARE(f.local.pending().value(0).payload, u"watched"_s);
    // The watched and the stored lists now differ, so only a new read of the repository can bring
    // up the second one.
    f.activities->stored = {reminded(u"stored"_s, f.inHours(2))};
    f.service->resumed();
    QTRY_COMPARE(f.local.pending().value(0).payload, u"stored"_s);
  }

  void dueReminderIsShownOnce() {
    Fixture f;
    f.local.schedule({7, u"T"_s, u"B"_s, u"a"_s, f.clock.now().add(std::chrono::milliseconds(30))});
    f.local.schedule({8, u"Later"_s, u"B"_s, u"b"_s, f.clock.now().add(std::chrono::hours(1))});
    QTRY_COMPARE(f.notifier.shown.size(), 1);
    QCOMPARE(f.notifier.shown[0].payload, u"a"_s);
    // Once shown, a reminder leaves the pending set; the one due in an hour stays.
    QCOMPARE(f.pendingIds(), QList<int>{8});
  }

  // Under ASan: the run under way must not touch the service once it is gone.
  void destroyedMidReconcileStops() {
    Fixture f;
    f.settings->language = u"en"_s;
    auto run = f.service->reconcile();
    f.service.reset();
    // Outlasts the 20 ms read, so the suspended run gets its answer after the service is gone.
    QTest::qWait(60);
    QVERIFY(f.local.pending().isEmpty());
  }

  // A run under way when the service is disposed stops at its next await: it reads nothing more and
  // schedules nothing.
  void disposeMidRunReadsNothingMore() {
    Fixture f;
    f.settings->language = u"en"_s;
    f.activities->stored = {reminded(u"a"_s, f.inHours(2))};
    auto run = f.service->reconcile();
    f.service->dispose();
    QTest::qWait(60);
    // The run reads the settings before the activities, so disposing it during the first read
    // leaves the second undone.
    QCOMPARE(f.activities->reads, 0);
    QVERIFY(f.local.pending().isEmpty());
  }

  void disposeStopsWatching() {
    Fixture f;
    f.settings->language = u"en"_s;
    QCoro::waitFor(f.service->init());
    f.service->dispose();
    f.activities->activities.add({reminded(u"a"_s, f.inHours(2))});
    QTest::qWait(int(kDebounce.count()) * 3);
    QCOMPARE(f.service->runsStarted(), 1);
  }
};

// Gives the tests a QCoreApplication, whose event loop the timers need, but no window system.
QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
