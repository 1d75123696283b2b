/*
 * Tests the knowledge-base bloc and the child-page helpers against a real repository: events go in
 * through add, and results are read from the bloc's state, from the recorded state stream or from
 * the stored rows. Changes come back through the watched list, so most tests first store rows,
 * start the watch and wait for a loaded state. Writes and list updates arrive later, which is why
 * checks poll with qWaitFor or pass a barrier before reading. Sort order placement and page id
 * reservation are checked by direct calls instead.
 */
#include "features/knowledge_base/data/knowledge_fixture.h"
#include "features/knowledge_base/state/child_page_actions.h"
#include "features/knowledge_base/state/knowledge_bloc.h"

#include <qcorotimer.h>
#include <QUuid>

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The id doubles as the title, so the item passes the blank-title check unless a test overwrites
// the title.
KnowledgeItem withOrder(const QString& id, std::optional<qint64> sortOrder) {
  KnowledgeItem item;
  item.id = id;
  item.title = id;
  item.sortOrder = sortOrder;
  return item;
}

struct BlocFixture : KnowledgeFixture {
  // The base fixture is built before this member and destroyed after it, so the repository
  // outlives the bloc.
  KnowledgeBloc bloc{KnowledgeUseCases::over(repository)};
  Recorder<KnowledgeState> states;

  // Listening starts before any event is added, so the recorder also catches the loading state
  // that precedes the first list.
  BlocFixture() { states.listen(bloc.stream()); }
  // The recorder stops before the bloc closes, and the barrier runs while the base fixture still
  // exists, so work under way does not meet a destroyed repository.
  ~BlocFixture() {
    states.cancel();
    bloc.close();
    t.barrier();
  }
  // Points into the bloc's current state and is null in any state but loaded. Ask again after each
  // event rather than keeping the pointer.
  const KnowledgeLoaded* loaded() const { return std::get_if<KnowledgeLoaded>(&bloc.state()); }
  void watchAndSettle() {
    bloc.add(WatchKnowledgeItemsEvent{});
    QVERIFY(QTest::qWaitFor([this] { return loaded() != nullptr; }));
  }
};

}  // namespace

// Lets the optional order travel through QTest data columns and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestKnowledgeBloc : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void frontSortOrder_data() {
    QTest::addColumn<QList<std::optional<qint64>>>("listed");
    QTest::addColumn<bool>("isLoaded");
    QTest::addColumn<std::optional<qint64>>("own");
    QTest::addColumn<qint64>("expected");
    using Orders = QList<std::optional<qint64>>;
    // The entry without an order is skipped: the smallest of 3 and -2 is -2, and one less gives
    // -3.
    QTest::newRow("below the smallest")
        << Orders{3, std::nullopt, -2} << true << std::optional<qint64>() << qint64(-3);
    // One below the smallest would be 1, but the result is capped at -1.
    QTest::newRow("never above zero") << Orders{2, 5} << true << std::optional<qint64>() << qint64(-1);
    QTest::newRow("nothing loaded") << Orders{} << false << std::optional<qint64>() << qint64(-1);
    // An order the page already carries wins over the list: 12 stays, although -7 is listed.
    QTest::newRow("own order kept") << Orders{-7} << true << std::optional<qint64>(12) << qint64(12);
  }
  void frontSortOrder() {
    QFETCH(QList<std::optional<qint64>>, listed);
    QFETCH(bool, isLoaded);
    QFETCH(std::optional<qint64>, own);
    QFETCH(qint64, expected);
    QList<KnowledgeItem> items;
    // The ids 0, 1, 2 differ from the id "new" used below, so no listed item is taken for the page
    // being added.
    for (qsizetype i = 0; i < listed.size(); ++i)
      items.append(withOrder(QString::number(i), listed[i]));
    const KnowledgeState state = isLoaded ? KnowledgeState(KnowledgeLoaded{items, items, std::nullopt})
                                          : KnowledgeState(KnowledgeLoading{});
    QCOMPARE(KnowledgeBloc::frontSortOrder(withOrder(u"new"_s, own), state), expected);
  }

  // The added page has no order, but its id is already listed with 4, so it keeps 4 instead of
  // moving to the front with -2.
  void repeatedAddKeepsItsPlace() {
    const QList<KnowledgeItem> items{withOrder(u"a"_s, -1), withOrder(u"p"_s, 4)};
    QCOMPARE(KnowledgeBloc::frontSortOrder(withOrder(u"p"_s, std::nullopt),
                                           KnowledgeLoaded{items, items, std::nullopt}),
             qint64(4));
  }

  void addedPagesArriveThroughTheWatchedList() {
    BlocFixture f;
    f.store(pageRow(u"old"_s, -2));
    f.watchAndSettle();
    QVERIFY(std::holds_alternative<KnowledgeLoading>(f.states.values.first()));
    f.bloc.add(AddKnowledgeItemEvent{withOrder(u"new"_s, std::nullopt)});
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->items.size() == 2; }));
    QCOMPARE(idsOf(f.loaded()->items), (QStringList{u"new"_s, u"old"_s}));
    // The stored page has -2, so the new one gets -3 and sorts ahead of it.
    QCOMPARE(f.loaded()->items.first().sortOrder, std::optional<qint64>(-3));
    QCOMPARE(f.loaded()->visibleItems, f.loaded()->items);
  }

  void failedCommandsShowTheirMessageUntilTheNextList_data() {
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("update of a missing page") << u"missing"_s << u"T"_s << u"knowledge.db.notFound"_s
                                              << u"Entry not found"_s << u"Запись не найдена"_s;
    // This message has no translation key, so both languages show it unchanged.
    QTest::newRow("blank title") << u"p"_s << u"   "_s << u"Title cannot be empty"_s
                                 << u"Title cannot be empty"_s << u"Title cannot be empty"_s;
    // A null title, unlike the blank one above, tells the test to send a delete instead of an
    // update.
    QTest::newRow("delete without id")
        << u""_s << QString() << u"knowledge.validation.idEmpty"_s << u"Entry ID cannot be empty"_s
        << u"ID записи не может быть пустым"_s;
  }
  void failedCommandsShowTheirMessageUntilTheNextList() {
    QFETCH(QString, pageId);
    QFETCH(QString, title);
    QFETCH(QString, code);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    BlocFixture f;
    f.store(pageRow(u"p"_s));
    f.watchAndSettle();
    const QList<KnowledgeItem> before = f.loaded()->items;
    if (title.isNull()) {
      f.bloc.add(DeleteKnowledgeItemEvent{pageId});
    } else {
      KnowledgeItem item = withOrder(pageId, std::nullopt);
      item.title = title;
      f.bloc.add(UpdateKnowledgeItemEvent{item});
    }
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->errorMessage.has_value(); }));
    QCOMPARE(*f.loaded()->errorMessage, code);
    // A failed command only adds a message to the loaded state; the listed pages stay as they
    // were.
    QCOMPARE(f.loaded()->items, before);
    QCOMPARE(f.loaded()->localizedErrorMessage(appLocalizationsEn()), std::optional<QString>(english));
    QCOMPARE(f.loaded()->localizedErrorMessage(appLocalizationsRu()), std::optional<QString>(russian));

    f.store(pageRow(u"later"_s));
    f.t.db->notifyWorkspaceScopedTablesChanged();
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->items.size() == 2; }));
    // The message lasts until the next list arrives, which replaces the state without it.
    QCOMPARE(f.loaded()->errorMessage, std::nullopt);
  }

  void failureBeforeAnyListIsAnErrorState() {
    BlocFixture f;
    f.bloc.add(DeleteKnowledgeItemEvent{u""_s});
    // Read straight after add with no wait: the empty id is refused before add returns. With no
    // list to attach the message to, the state itself becomes the error.
    QCOMPARE(f.bloc.state(), KnowledgeState(KnowledgeError{u"knowledge.validation.idEmpty"_s}));
    QCOMPARE(std::get<KnowledgeError>(f.bloc.state()).localizedMessage(appLocalizationsEn()),
             u"Entry ID cannot be empty"_s);
  }

  void reorderBeforeTheListIsDropped() {
    BlocFixture f;
    f.store(pageRow(u"a"_s, 5));
    f.bloc.add(ReorderKnowledgeItemsEvent{{f.row(u"a"_s)->toEntity()}});
    // Without this pause the check could pass merely because a write had not landed yet.
    f.t.barrier();
    QCOMPARE(f.row(u"a"_s)->sortOrder, std::optional<qint64>(5));
    f.watchAndSettle();
    f.bloc.add(ReorderKnowledgeItemsEvent{{f.row(u"a"_s)->toEntity()}});
    // The same event now takes effect: the only page sits at position 0, so its order goes from 5
    // to 0.
    QVERIFY(QTest::qWaitFor([&] { return f.row(u"a"_s)->sortOrder == std::optional<qint64>(0); }));
  }

  void aSecondWatchReplacesTheFirst() {
    BlocFixture f;
    f.store(pageRow(u"a"_s));
    f.watchAndSettle();
    // Lets late states of the first watch arrive before the recording is cleared, so that they are
    // not counted for the second.
    f.t.barrier();
    f.states.values.clear();
    f.bloc.add(WatchKnowledgeItemsEvent{});
    QVERIFY(QTest::qWaitFor([&] { return f.states.values.size() >= 2; }));
    QVERIFY(std::holds_alternative<KnowledgeLoading>(f.states.values.at(0)));
    QVERIFY(std::holds_alternative<KnowledgeLoaded>(f.states.values.at(1)));
    // One subscription is left: a change gives one new list, not two.
    f.states.values.clear();
    f.store(pageRow(u"b"_s));
    f.t.barrier();
    f.t.barrier();
    QCOMPARE(f.states.values.size(), 1);
  }

  void watchErrorsAreShownAndTheWatchGoesOn() {
    BlocFixture f;
    f.store(pageRow(u"a"_s));
    f.watchAndSettle();
    // Renaming the table makes the next read of the list fail; the notification then triggers that
    // read.
    QVERIFY(f.t.exec(u"ALTER TABLE knowledge_items RENAME TO knowledge_gone"_s));
    f.t.db->notifyWorkspaceScopedTablesChanged();
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->errorMessage.has_value(); }));
    QCOMPARE(idsOf(f.loaded()->items), QStringList{u"a"_s});
    QVERIFY(f.t.exec(u"ALTER TABLE knowledge_gone RENAME TO knowledge_items"_s));
    f.t.db->notifyWorkspaceScopedTablesChanged();
    // No new watch event was added, so the message can clear only if the first subscription
    // survived the error.
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && !f.loaded()->errorMessage.has_value(); }));
  }

  void childPagesAreCreatedRenamedAndDeletedThroughTheBloc() {
    BlocFixture f;
    f.store(pageRow(u"parent"_s));
    f.watchAndSettle();
    QCOMPARE(findChildPage(f.bloc.state(), u""_s), std::nullopt);
    QCOMPARE(findChildPage(KnowledgeLoading{}, u"parent"_s), std::nullopt);
    QCOMPARE(findChildPage(f.bloc.state(), u"parent"_s)->title, u"Page parent"_s);

    TickingClock clock(DateTime::local(2025, 6, 1, 12));
    // The returned item already has its random id, so a caller can refer to the page before the
    // list contains it.
    const KnowledgeItem child = createChildPage(f.bloc, clock, u"parent"_s, u"Row"_s);
    // Answered before it is stored.
    QCOMPARE(findChildPage(f.bloc.state(), child.id), std::nullopt);
    QCOMPARE(QUuid::fromString(child.id).version(), QUuid::Random);
    QCOMPARE(child.updatedAt, std::optional<DateTime>(child.createdAt));
    QCOMPARE(child.parentId, std::optional<QString>(u"parent"_s));
    QCOMPARE(child.content, QString());
    QVERIFY(QTest::qWaitFor([&] { return findChildPage(f.bloc.state(), child.id).has_value(); }));
    const KnowledgeItem second = createChildPage(f.bloc, clock, u"parent"_s, u"T"_s, u"[]"_s);
    QVERIFY(second.id != child.id);
    QCOMPARE(second.content, u"[]"_s);

    // The same title, a page that is not loaded: nothing added.
    QCOMPARE(renameChildPage(f.bloc, clock, child.id, u"Row"_s), std::nullopt);
    QCOMPARE(renameChildPage(f.bloc, clock, u"elsewhere"_s, u"X"_s), std::nullopt);
    const std::optional<KnowledgeItem> renamed = renameChildPage(f.bloc, clock, child.id, u"Renamed"_s);
    QVERIFY(renamed.has_value());
    QCOMPARE(renamed->title, u"Renamed"_s);
    // The rename stamps a fresh time from the clock passed in, later than the creation time.
    QVERIFY(*renamed->updatedAt > child.createdAt);
    QVERIFY(QTest::qWaitFor([&] { return f.row(child.id) && f.row(child.id)->title == u"Renamed"_s; }));

    // An empty id adds no event: the bloc would report its empty-id failure.
    deleteChildPage(f.bloc, u""_s);
    // Gives a wrongly added event time to show its error before the check.
    f.t.barrier();
    QCOMPARE(f.loaded()->errorMessage, std::nullopt);
    deleteChildPage(f.bloc, child.id);
    QVERIFY(QTest::qWaitFor([&] { return !findChildPage(f.bloc.state(), child.id).has_value(); }));
    QCOMPARE(f.loaded()->errorMessage, std::nullopt);
  }

  void openingAChildPageAnswersWhatItBecame() {
    BlocFixture f;
    f.store(pageRow(u"c"_s));
    f.watchAndSettle();
    // Three different titles reveal where an answer came from: "Given" is the passed page, "Saved"
    // the shower's answer and "Page c" the listed row.
    KnowledgeItem given = findChildPage(f.bloc.state(), u"c"_s).value();
    given.title = u"Given"_s;
    KnowledgeItem saved = given;
    saved.title = u"Saved"_s;

    QStringList shown;
    auto shower = [&](std::optional<KnowledgeItem> answer) -> ChildPageShower {
      return [&shown, answer](const KnowledgeItem& page,
                              bool popup) -> QCoro::Task<std::optional<KnowledgeItem>> {
        shown << page.title + (popup ? u" popup"_s : u""_s);
        // Suspends the coroutine, so that the last case can remove the caller while the page is
        // still open.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return answer;
      };
    };
    Lifetime caller;
    auto open = [&](QString id, std::optional<KnowledgeItem> page, std::optional<KnowledgeItem> answer,
                    bool popup = false) {
      return test::wait(openChildPage(f.bloc, caller.guard(), id, page, shower(answer), {popup}));
    };
    // The saved item first, else the page as loaded now, else the given page.
    QCOMPARE(open(u"c"_s, given, saved)->title, u"Saved"_s);
    QCOMPARE(open(u"c"_s, given, std::nullopt)->title, u"Page c"_s);
    QCOMPARE(open(u"c"_s, std::nullopt, std::nullopt, true)->title, u"Page c"_s);
    KnowledgeItem unlisted = given;
    unlisted.id = u"unlisted"_s;
    QCOMPARE(open(u"unlisted"_s, unlisted, std::nullopt)->title, u"Given"_s);
    // A passed page is shown as given, even when the list holds another title; the listed page is
    // shown only when none is passed, as in the third call.
    QCOMPARE(shown, (QStringList{u"Given"_s, u"Given"_s, u"Page c popup"_s, u"Given"_s}));
    // Nothing to open: nothing shown.
    QCOMPARE(open(u"gone"_s, std::nullopt, saved), std::nullopt);
    QCOMPARE(shown.size(), 4);

    // The caller goes while the page is open: no answer.
    auto waiting = std::make_unique<Lifetime>();
    auto task = openChildPage(f.bloc, waiting->guard(), u"c"_s, std::nullopt, shower(saved));
    // The task is suspended in the shower's delay here. The shower still answers with the saved
    // item, but the ended lifetime turns the result into nothing.
    waiting.reset();
    QCOMPARE(test::wait(std::move(task)), std::nullopt);
  }

  // The wanted number is used if it is free; otherwise it counts up past ids that are listed or
  // already handed out.
  void newPageIdsNeverRepeat() {
    BlocFixture f;
    f.store(pageRow(u"1000"_s));
    f.watchAndSettle();
    QCOMPARE(f.bloc.reserveNewPageId(999), u"999"_s);
    QCOMPARE(f.bloc.reserveNewPageId(999), u"1001"_s);  // 999 handed out, 1000 listed
    QCOMPARE(f.bloc.reserveNewPageId(2000), u"2000"_s);
  }
};

// Provides a QCoreApplication without a GUI, enough for the timers and event loop used here. The
// moc include below is needed because the Q_OBJECT class lives in a source file.
QTEST_GUILESS_MAIN(TestKnowledgeBloc)
#include "tst_knowledge_bloc.moc"
