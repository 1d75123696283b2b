/*
 * Checks how the desktop session store reads, writes and keeps a window placement and a tab
 * session as JSON in an account's database. The two table-driven tests put raw text under a key,
 * load a store and compare what it parsed, which pins down how damaged or partial input is
 * treated. The others save through the store and check the exact text, a second store's reading of
 * it, the separation of accounts, and the behaviour while a save or load is still under way.
 */
#include "app/shell/desktop_session_store.h"
#include "core/database/database_test_support.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, to keep the tables readable.
QString json(const char* text) {
  // Replaces every single quote, so the table texts cannot hold an apostrophe as data.
  return QString::fromUtf8(text).replace(u'\'', u'"');
}

// One account's database with a store over it. The order of the members matters: the store is
// built from `t.db`, so `t` must come first, and it is then also destroyed last.
struct Account {
  TempDatabase t;
  DesktopSessionStore store{*t.db};

  // A failed QVERIFY returns only from this helper; the test is marked as failed, but its next
  // lines still run.
  void load() { QVERIFY(test::wait(store.load())); }
  void put(const QString& key, const QString& text) { QVERIFY(await(t.db->setMeta(key, text))); }
  // The marker sets a key that was never written apart from one that holds an empty text.
  QString stored(const QString& key) { return await(t.db->getMeta(key))->value_or(u"<absent>"_s); }
};

}  // namespace

// The data tables carry these optionals as columns, which go through Qt's metatype system, so they
// are declared before the first use.
Q_DECLARE_METATYPE(std::optional<WindowPlacement>)
Q_DECLARE_METATYPE(std::optional<TabSession>)

class TestDesktopSessionStore : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readsWindowPlacement_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<WindowPlacement>>("expected");
    using P = std::optional<WindowPlacement>;
    // A null string stands for a key that was never written: the test skips the write for it,
    // while the other rows store their text first.
    QTest::newRow("absent") << QString() << P();
    QTest::newRow("size only: no position, not maximised")
        << json("{'width':900,'height':700}") << P(WindowPlacement{{}, {}, 900, 700, false, false});
    // Width and height count only as a pair: if either is missing, null or not a number, the whole
    // placement is dropped.
    QTest::newRow("width without height") << json("{'width':900}") << P();
    QTest::newRow("null height") << json("{'width':900,'height':null}") << P();
    QTest::newRow("everything")
        << json("{'x':10.5,'y':-20,'width':1200.0,'height':800,'maximized':true,'fullscreen':true}")
        << P(WindowPlacement{10.5, -20, 1200, 800, true, true});
    // Unlike a null size, a null position or flag does not cost the placement: the position stays
    // empty and the flag reads as false.
    QTest::newRow("null position and flags")
        << json("{'x':null,'y':null,'width':1,'height':2,'maximized':null}")
        << P(WindowPlacement{{}, {}, 1, 2, false, false});
    QTest::newRow("a width of the wrong type") << json("{'width':'900','height':700}") << P();
    QTest::newRow("not an object") << json("[1,2]") << P();
    QTest::newRow("not JSON") << u"{width"_s << P();
  }

  void readsWindowPlacement() {
    QFETCH(QString, stored);
    Account a;
    if (!stored.isNull())
      a.put(DesktopSessionStore::kWindowKey, stored);
    a.load();
    QTEST(a.store.windowPlacement(), "expected");
  }

  void readsTabSession_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<TabSession>>("expected");
    using S = std::optional<TabSession>;
    // Leaves the stack empty unless given, which is also what a stored tab without an 'openStack'
    // must read as.
    const auto entry = [](const char* d, QList<OpenRecord> stack = {}) {
      return TabSessionEntry{QString::fromUtf8(d), stack};
    };
    QTest::newRow("absent") << QString() << S();
    // The number 5 and the object without a destination are dropped, which leaves one tab, so
    // index 3 is clamped to 0. The clamp has to count the tabs that were kept, not the three
    // stored ones.
    QTest::newRow("odd elements dropped, index clamped")
        << json("{'tabs':[5,{'destination':'tags'},{'openStack':[]}],'activeIndex':3}")
        << S(TabSession{{entry("tags")}, 0});
    // With five tabs both 2 and 3 are valid indexes, so rounding 2.7 up would show as 3 instead of
    // being hidden by the clamp.
    QTest::newRow("fraction truncated")
        << json(
               "{'tabs':[{'destination':'a'},{'destination':'b'},{'destination':'c'},"
               "{'destination':'d'},{'destination':'e'}],'activeIndex':2.7}")
        << S(TabSession{{entry("a"), entry("b"), entry("c"), entry("d"), entry("e")}, 2});
    QTest::newRow("negative index") << json("{'tabs':[{'destination':'x'}],'activeIndex':-1}")
                                    << S(TabSession{{entry("x")}, 0});
    // 1e300 does not fit any integer type, yet it must still end at the last tab, index 1.
    QTest::newRow("huge index")
        << json("{'tabs':[{'destination':'x'},{'destination':'y'}],'activeIndex':1e300}")
        << S(TabSession{{entry("x"), entry("y")}, 1});
    // Of the four stack elements only the one with the text id 't' stays; the numeric id 3 is not
    // converted to text. The tab itself survives its bad records, and the missing index reads as
    // 0.
    QTest::newRow("records without id or of the wrong type dropped")
        << json(
               "{'tabs':[{'destination':'knowledge','openStack':[{'kind':'tagDetail'},7,{'kind':'tagDetail','"
               "id':'t'},"
               "{'kind':'knowledgeEditor','id':3}]}]}")
        << S(TabSession{{entry("knowledge", {OpenRecord{u"tagDetail"_s, u"t"_s}})}, 0});
    QTest::newRow("destination of the wrong type drops the entry")
        << json("{'tabs':[{'destination':1},{'destination':'tags'}]}") << S(TabSession{{entry("tags")}, 0});
    // An empty list reads as no session at all, not as a session without tabs.
    QTest::newRow("no tabs") << json("{'tabs':[],'activeIndex':0}") << S();
    QTest::newRow("tabs not an array") << json("{'tabs':{'destination':'tags'}}") << S();
  }

  void readsTabSession() {
    QFETCH(QString, stored);
    Account a;
    if (!stored.isNull())
      a.put(DesktopSessionStore::kTabsKey, stored);
    a.load();
    QTEST(a.store.tabSession(), "expected");
  }

  void writesInKeyOrderAndReadsBack() {
    Account a;
    // The active index is 1 rather than 0, so an index lost on the way would not pass as the
    // default.
    const TabSession session{{TabSessionEntry{u"knowledge"_s, {OpenRecord{u"knowledgeEditor"_s, u"17"_s}}},
                              TabSessionEntry{u"tags"_s, {}}},
                             1};
    const WindowPlacement placement{{}, {}, 1200, 800, false, false};
    QVERIFY(test::wait(a.store.saveTabSession(session)));
    QVERIFY(test::wait(a.store.saveWindowPlacement(placement)));
    // Compares the exact text, so the order of the keys, the nulls for an empty position and the
    // '.0' on whole sizes are all part of the stored format.
    QCOMPARE(a.stored(DesktopSessionStore::kWindowKey),
             json("{'x':null,'y':null,'width':1200.0,'height':800.0,'maximized':false,'fullscreen':false}"));
    QCOMPARE(a.stored(DesktopSessionStore::kTabsKey),
             json("{'tabs':[{'destination':'knowledge','openStack':[{'kind':'knowledgeEditor','id':'17'}]},"
                  "{'destination':'tags','openStack':[]}],'activeIndex':1}"));

    // A new store over the same database has nothing in memory, so what it returns must come from
    // the saved text.
    DesktopSessionStore again(*a.t.db);
    QVERIFY(test::wait(again.load()));
    QCOMPARE(again.tabSession(), std::optional<TabSession>(session));
    QCOMPARE(again.windowPlacement(), std::optional<WindowPlacement>(placement));
  }

  void eachAccountKeepsItsOwnSession() {
    Account first;
    Account second;
    const WindowPlacement left{0, 0, 800, 600, false, false};
    const WindowPlacement right{900, 40, 1000, 700, true, false};
    QVERIFY(test::wait(first.store.saveWindowPlacement(left)));
    QVERIFY(test::wait(second.store.saveWindowPlacement(right)));
    // Only the first account saves tabs, so a session found in the second would have leaked
    // across.
    QVERIFY(test::wait(first.store.saveTabSession(TabSession{{TabSessionEntry{u"tags"_s, {}}}, 0})));

    DesktopSessionStore firstAgain(*first.t.db);
    DesktopSessionStore secondAgain(*second.t.db);
    QVERIFY(test::wait(firstAgain.load()));
    QVERIFY(test::wait(secondAgain.load()));
    QCOMPARE(firstAgain.windowPlacement(), std::optional<WindowPlacement>(left));
    QCOMPARE(secondAgain.windowPlacement(), std::optional<WindowPlacement>(right));
    QVERIFY(firstAgain.tabSession());
    QVERIFY(!secondAgain.tabSession());
  }

  void saveIsVisibleBeforeTheWriteCompletes() {
    Account a;
    const WindowPlacement placement{5, 6, 700, 500, false, false};
    // The task is held without waiting for it, so the next line sees the store's value before the
    // write has been waited for.
    auto write = a.store.saveWindowPlacement(placement);
    QCOMPARE(a.store.windowPlacement(), std::optional<WindowPlacement>(placement));
    // Finishes the write while the account and its database still exist.
    QVERIFY(test::wait(std::move(write)));
  }

  void loadAfterTheStoreIsGoneTouchesNothing() {
    TempDatabase t;
    auto store = std::make_unique<DesktopSessionStore>(*t.db);
    auto load = store->load();
    // Destroys the store between starting the load and waiting for it. The load must still end
    // with success without using the store's members, while the database outlives both.
    store.reset();
    QVERIFY(test::wait(std::move(load)));
  }
};

QTEST_MAIN(TestDesktopSessionStore)
#include "tst_desktop_session_store.moc"
