/*
 * Runs a detail form host through table-driven ways of being left and checks which writes reach
 * the fixture and how often the series question is asked. A LeaveCase row holds the activity, the
 * typed title, the way of leaving and the expected result; typedInto() turns it into a started
 * host with an edited title. One test destroys the host before HeldPrompt gives its answer, the
 * other keeps the host alive while PendingSaves settles. Both then reduce the calls recorded by
 * the fixture to their kinds and compare them in order, so a missing, extra or reordered write
 * fails the row.
 */
#include "host_fixture.h"
#include "support/ticking_clock.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTest>

#include <QCoroSignal>

#include <functional>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Repeats the event pass because one handled event can post another, as when a resumed coroutine
// queues its next step. The bound of 20 rounds makes it return even if events keep coming.
void flush() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The series edit choice, held open until the test answers it.
class HeldPrompt final : public QObject {
  Q_OBJECT

 public:
  int asked = 0;
  std::optional<ActivitySeriesEditChoice> answer;

  ActivityDetailFormCubit::SeriesEditPrompt callback() {
    // The lambda keeps a raw pointer to this prompt, so the prompt has to outlive whatever still
    // waits on the returned task.
    return [this]() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
      ++asked;
      co_await qCoro(this, &HeldPrompt::answered);
      co_return answer;
    };
  }
  // The answer is stored before the signal because the resumed coroutine reads it. The signal
  // reaches only a coroutine already waiting: one that asks later stays suspended until the next
  // give().
  void give(std::optional<ActivitySeriesEditChoice> choice) {
    answer = choice;
    Q_EMIT answered();
  }

 Q_SIGNALS:
  void answered();
};

struct LeaveCase {
  QString activity;
  bool autoSave = true;
  QString title;
  // How the form is left, before the route destroys the host.
  std::function<void(ActivityDetailHost&)> leave;
  // Empty stands for a cancelled prompt, and is also what rows that expect no prompt pass to
  // give().
  std::optional<ActivitySeriesEditChoice> answer = {};
  int prompts = 0;
  // The kinds of the writes, in order ("update", "saveException", ...).
  QStringList writes = {};
};

}  // namespace

// Lets QTest store a LeaveCase in a data column and QFETCH read it back. The macro specialises a
// Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(LeaveCase)

// Whether leaving the form saves it, decided by the form state without a window: the host goes right
// after the route starts to close, as the closing route destroys it, and only then is the series edit
// choice answered.
class TestActivityDetailHostLeaving : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void leaving_data() {
    QTest::addColumn<LeaveCase>("c");
    const auto left = [](ActivityDetailHost& h) { h.routeLeaving(); };
    QTest::newRow("one-off left: saved") << LeaveCase{
        .activity = u"a"_s, .title = u"Garden and roses"_s, .leave = left, .writes = {u"update"_s}};
    QTest::newRow("left twice: saved once") << LeaveCase{.activity = u"a"_s,
                                                         .title = u"Garden and roses"_s,
                                                         .leave =
                                                             [](ActivityDetailHost& h) {
                                                               h.routeLeaving();
                                                               h.routeLeaving();
                                                             },
                                                         .writes = {u"update"_s}};
    QTest::newRow("closed: nothing saved")
        << LeaveCase{.activity = u"a"_s, .title = u"Garden and roses"_s, .leave = [](ActivityDetailHost& h) {
                       h.closeWithoutSaving();
                       h.routeLeaving();
                     }};
    QTest::newRow("saved by Done: not saved again") << LeaveCase{.activity = u"a"_s,
                                                                 .title = u"Garden and roses"_s,
                                                                 .leave =
                                                                     [](ActivityDetailHost& h) {
                                                                       h.trySave();
                                                                       // Lets the work started by trySave() run before the
                                                                       // route leaves, so the row tests leaving after a
                                                                       // save and not during one.
                                                                       flush();
                                                                       h.routeLeaving();
                                                                     },
                                                                 .writes = {u"update"_s}};
    QTest::newRow("no autosave (narrow page): nothing saved")
        << LeaveCase{.activity = u"a"_s, .autoSave = false, .title = u"Garden and roses"_s, .leave = left};
    // The title is two spaces, not an empty string, so the row also covers text that is blank only
    // once trimmed.
    QTest::newRow("untitled: nothing saved")
        << LeaveCase{.activity = u"a"_s, .title = u"  "_s, .leave = left};
    QTest::newRow("occurrence, host gone, only this: the exception")
        << LeaveCase{.activity = u"run"_s,
                     .title = u"Run far"_s,
                     .leave = left,
                     .answer = ActivitySeriesEditChoice::thisOnly,
                     .prompts = 1,
                     .writes = {u"saveException"_s}};
    // No answer is set, so give() passes an empty optional: the question is counted once and the
    // expected write list stays empty.
    QTest::newRow("occurrence, host gone, cancelled: nothing saved")
        << LeaveCase{.activity = u"run"_s, .title = u"Run far"_s, .leave = left, .prompts = 1};
  }

  void leaving() {
    QFETCH(LeaveCase, c);
    HostFixture fixture;
    // Declared before the host, so it is destroyed after it; the host's callback points into this
    // object.
    HeldPrompt prompt;
    auto host = typedInto(fixture, c, prompt);
    QVERIFY(host->started());

    c.leave(*host);
    host.reset();
    // Gives the leave time to reach the prompt and start waiting. Without it, the answer below
    // could be emitted before anyone listens and be lost.
    flush();
    prompt.give(c.answer);
    flush();

    QCOMPARE(prompt.asked, c.prompts);
    QStringList writes;
    // Keeps the text before the first colon, which is the kind of write; the rest of the call is
    // not compared.
    for (const QString& call : fixture.calls())
      writes.append(call.section(u':', 0, 0));
    QCOMPARE(writes, c.writes);
  }

  // Quitting settles the account's pending saves while the form is still open: an open panel is left
  // then, and its write is stored before the settling ends. No prompt can be answered at that point.
  void quitting_data() {
    QTest::addColumn<LeaveCase>("c");
    const auto stays = [](ActivityDetailHost&) {};
    QTest::newRow("one-off open: saved") << LeaveCase{
        .activity = u"a"_s, .title = u"Garden and roses"_s, .leave = stays, .writes = {u"update"_s}};
    QTest::newRow("occurrence open: this one only, nothing asked") << LeaveCase{
        .activity = u"run"_s, .title = u"Run far"_s, .leave = stays, .writes = {u"saveException"_s}};
    QTest::newRow("no autosave (narrow page): nothing saved")
        << LeaveCase{.activity = u"a"_s, .autoSave = false, .title = u"Garden and roses"_s, .leave = stays};
    QTest::newRow("left before: saved once")
        << LeaveCase{.activity = u"a"_s,
                     .title = u"Garden and roses"_s,
                     .leave = [](ActivityDetailHost& h) { h.routeLeaving(); },
                     .writes = {u"update"_s}};
    QTest::newRow("closed: nothing saved")
        << LeaveCase{.activity = u"a"_s, .title = u"Garden and roses"_s, .leave = [](ActivityDetailHost& h) {
                       h.closeWithoutSaving();
                     }};
  }

  void quitting() {
    QFETCH(LeaveCase, c);
    HostFixture fixture;
    auto saves = std::make_shared<PendingSaves>();
    // Set before the host is built and started, so the form works with this registry from the
    // beginning.
    fixture.feed()->bloc().setPendingSaves(saves);
    HeldPrompt prompt;
    auto host = typedInto(fixture, c, prompt);
    c.leave(*host);

    // Runs an event loop until settling ends, with a limit of five seconds. The host is still
    // alive here, unlike in leaving().
    QVERIFY(QCoro::waitFor(saves->settle(std::chrono::seconds(5))));
    QCOMPARE(saves->held(), 0);
    // Fixed at zero for every row, the repeating activity included: nobody calls give() in this
    // test, so a question would stay unanswered.
    QCOMPARE(prompt.asked, 0);
    QStringList writes;
    for (const QString& call : fixture.calls())
      writes.append(call.section(u':', 0, 0));
    QCOMPARE(writes, c.writes);
  }

 private:
  // A host over the fixture's "a" (one-off, 4 May) or "run" (daily), opened on 4 May, its title typed.
  static std::unique_ptr<ActivityDetailHost> typedInto(HostFixture& fixture, const LeaveCase& c,
                                                       HeldPrompt& prompt) {
    fixture.load({QVariantMap{{u"id"_s, u"a"_s}, {u"title"_s, u"Garden"_s}, {u"day"_s, QDate(2026, 5, 4)}},
                  QVariantMap{{u"id"_s, u"run"_s},
                              {u"title"_s, u"Run"_s},
                              {u"day"_s, QDate(2026, 1, 1)},
                              {u"periodicity"_s, int(ActivityPeriodicity::daily)}}});
    auto host = std::make_unique<ActivityDetailHost>();
    // Starts the form's clock at 09:00 on the day being opened, so the rows don't depend on the
    // machine's date.
    host->setClock(std::make_shared<test::TickingClock>(DateTime::local(2026, 5, 4, 9, 0)));
    host->setFeed(fixture.feed());
    host->setActivity(fixture.activity(c.activity));
    // Picks the occurrence to open. The daily "run" starts on 1 January 2026, so 4 May is its
    // occurrence 123 days later, not the first one.
    host->setInitialDueDate(QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    host->setAutoSave(c.autoSave);
    host->setLeavePrompt(prompt.callback());
    host->start();
    TextEditingValue typed;
    typed.text = c.title;
    // Set after start(), so it replaces the title of an already opened form, as typing would.
    host->titleController()->setValue(typed);
    return host;
  }
};

// Supplies the application object whose events flush() and waitFor() process. The .moc include
// below is needed because classes with Q_OBJECT are defined in this .cpp.
QTEST_MAIN(TestActivityDetailHostLeaving)
#include "moc_host_fixture.cpp"
#include "tst_activity_detail_host_leaving.moc"
