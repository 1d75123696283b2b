/*
 * Drives the shell's tabs holder through short text scripts over a real session store. A table row
 * gives the stored session, the script and four expected results: the tabs, the active tab's
 * section history, the number of published states and what the store then holds. Fixture loads the
 * store before it builds the holder, run() plays the script, and shown(), history() and saved()
 * turn the outcome into compact strings. The later tests call the classes directly for what a row
 * cannot express, such as taking the pending session, nested title claims and a closed holder.
 */
#include "app/shell/desktop_session_store.h"
#include "app/shell/tabs_cubit.h"
#include "core/database/database_test_support.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, to keep the table readable.
QString json(const char* text) {
  // Every single quote is replaced, so the text itself cannot contain an apostrophe.
  return QString::fromUtf8(text).replace(u'\'', u'"');
}

// The first letter is enough because activities, knowledge and tags begin differently;
// destinationOf() is the way back and reads any letter other than k and t as activities.
QChar letterOf(TabDestination d) {
  return tabDestinationName(d).at(0);
}

QString lettersOf(const QList<TabDestination>& list) {
  QString out;
  for (const TabDestination d : list)
    out += letterOf(d);
  return out;
}

TabDestination destinationOf(QChar letter) {
  return letter == u'k'   ? TabDestination::knowledge
         : letter == u't' ? TabDestination::tags
                          : TabDestination::activities;
}

// A tabs holder over a real session store, with a stand-in for every tab's navigator: it pops when asked
// and reports each pop, as the view does.
struct Fixture {
  // The order of these members matters: store takes *t.db and tabs takes &store, and destruction
  // runs in reverse, so the holder goes before the store and the store before t.
  TempDatabase t;
  DesktopSessionStore store{*t.db};
  std::unique_ptr<TabsCubit> tabs;
  Recorder<TabsState> published;

  // Saves are not awaited by the holder: let them land before the database goes.
  ~Fixture() { t.barrier(); }

  // The stored text must be written before load() reads it, and the holder is built from the
  // loaded store. Listening starts after construction, so publishedStates counts what the script
  // causes and not the starting state.
  void start(const QString& storedTabs) {
    if (!storedTabs.isEmpty())
      QVERIFY(await(t.db->setMeta(DesktopSessionStore::kTabsKey, storedTabs)));
    QVERIFY(test::wait(store.load()));
    tabs = std::make_unique<TabsCubit>(&store);
    published.listen(tabs->stream());
  }

  // Runs before each operation because an earlier one may have added a tab. The "wired" property
  // keeps a handle from being connected twice, which would pop two pages for one request.
  void wireNavigators() {
    for (const AppTab& tab : tabs->state().tabs) {
      TabHandle* handle = tab.handle.get();
      if (handle->property("wired").toBool())
        continue;
      handle->setProperty("wired", true);
      QObject::connect(handle, &TabHandle::popRequested, handle, [handle] { handle->routePopped(); });
      // Pages are popped one at a time, so the holder hears of each one and can drop its record
      // from the open stack.
      QObject::connect(handle, &TabHandle::popToRootRequested, handle, [handle] {
        while (handle->depth() > 0)
          handle->routePopped();
      });
    }
  }

  TabHandle& active() { return *tabs->state().activeTab().handle; }

  // Operations are separated by spaces and their arguments by colons. Indexes refer to the tab
  // order at that moment: in "add:k add:t switch:0 close:0" the list is a, k, t when index 0 is
  // closed. "page:kind:id" pushes a page on the active tab, with no id if the last part is left
  // out, and "panel" pushes a modal one.
  void run(const QString& script) {
    for (const QString& op : script.split(u' ', Qt::SkipEmptyParts)) {
      wireNavigators();
      const QStringList parts = op.split(u':');
      const QString& name = parts[0];
      const QList<AppTab>& list = tabs->state().tabs;
      if (name == u"add")
        tabs->addTab(parts.size() > 1 ? destinationOf(parts[1].at(0)) : TabDestination::activities);
      else if (name == u"close")
        tabs->closeTab(list.value(parts[1].toInt()).id);
      else if (name == u"closeUnknown")
        tabs->closeTab(u"no-such-tab"_s);
      else if (name == u"switch")
        tabs->switchTab(list[parts[1].toInt()].id);
      else if (name == u"move")
        tabs->reorderTab(parts[1].toInt(), parts[2].toInt());
      else if (name == u"dest")
        tabs->setActiveTabDestination(destinationOf(parts[1].at(0)));
      else if (name == u"back")
        tabs->goBack(tabs->state().activeTabId);
      else if (name == u"fwd")
        tabs->goForward(tabs->state().activeTabId);
      else if (name == u"page")
        active().routePushed(parts[1], parts.size() > 2 ? QVariant(parts[2]) : QVariant(), false);
      else if (name == u"panel")
        active().routePushed(QString(), QVariant(), true);
      else if (name == u"pop")
        active().routePopped();
      else
        QFAIL(qPrintable(u"unknown operation "_s + op));
    }
    flush();
  }

  // "ak*t": the destinations in order, the active one marked.
  QString shown() const {
    QString out;
    for (const AppTab& tab : tabs->state().tabs)
      out += letterOf(tab.destination) + QString(tab.id == tabs->state().activeTabId ? u"*"_s : QString());
    return out;
  }

  // Back sections, a bar, then forward sections: "a|t" means back leads to activities and forward
  // to tags.
  QString history() { return lettersOf(active().backHistory) + u'|' + lettersOf(active().forwardHistory); }

  // What the store holds in memory, in the same shape as shown(), with each tab's open pages.
  QString saved() const {
    // "none" means that the store has no session, which shows that an operation did not save.
    if (!store.tabSession())
      return u"none"_s;
    QString out;
    const TabSession& session = *store.tabSession();
    for (int i = 0; i < session.tabs.size(); ++i) {
      out += session.tabs[i].destination.at(0);
      for (const OpenRecord& r : session.tabs[i].openStack)
        out += u'[' + r.kind + u'=' + r.id + u']';
      if (i == session.activeIndex)
        out += u'*';
    }
    return out;
  }
};

}  // namespace

class TestTabsCubit : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void operations_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QString>("history");  // of the active tab: back|forward
    QTest::addColumn<int>("publishedStates");
    QTest::addColumn<QString>("saved");

    const QString none;
    // The starting tab is neither published nor saved, so opening the shell and leaving it
    // untouched writes no session.
    QTest::newRow("fresh start: one activities tab") << none << u""_s << u"a*"_s << u"|"_s << 0 << u"none"_s;
    QTest::newRow("the last tab never closes, nothing saved")
        << none << u"close:0"_s << u"a*"_s << u"|"_s << 0 << u"none"_s;
    QTest::newRow("add makes the new tab active")
        << none << u"add:k"_s << u"ak*"_s << u"|"_s << 1 << u"ak*"_s;
    // Two adds, the switch and the close give four states. The order goes from akt* to a*kt, then
    // k*t.
    QTest::newRow("closing the active first selects the new first")
        << none << u"add:k add:t switch:0 close:0"_s << u"k*t"_s << u"|"_s << 4 << u"k*t"_s;
    QTest::newRow("closing the active third selects the second")
        << none << u"add:k add:t close:2"_s << u"ak*"_s << u"|"_s << 3 << u"ak*"_s;
    QTest::newRow("closing an inactive tab keeps the active one")
        << none << u"add:k add:t switch:1 close:2"_s << u"ak*"_s << u"|"_s << 4 << u"ak*"_s;
    QTest::newRow("closing an unknown id does nothing")
        << none << u"add:k closeUnknown"_s << u"ak*"_s << u"|"_s << 1 << u"ak*"_s;
    QTest::newRow("switching to the active tab saves nothing")
        << none << u"switch:0"_s << u"a*"_s << u"|"_s << 0 << u"none"_s;
    // The new index is a gap counted before the tab is taken out. With a, k, t, moving 0 to 2 puts
    // a before t and gives kat, while 0 to 3 puts it after t and gives kta. The active mark
    // follows the tab, not the position.
    QTest::newRow("reorder forward lands before the tab at the new index")
        << none << u"add:k add:t move:0:2"_s << u"kat*"_s << u"|"_s << 3 << u"kat*"_s;
    QTest::newRow("reorder backward")
        << none << u"add:k add:t move:2:0"_s << u"t*ak"_s << u"|"_s << 3 << u"t*ak"_s;
    QTest::newRow("drop after the last tab places it last")
        << none << u"add:k add:t move:0:3"_s << u"kt*a"_s << u"|"_s << 3 << u"kt*a"_s;
    // Gap 1 lies right after tab 0, so the order stays as it was and the single state comes from
    // the add.
    QTest::newRow("reorder onto its own place publishes nothing but saves")
        << none << u"add:k move:0:1"_s << u"ak*"_s << u"|"_s << 1 << u"ak*"_s;
    // The back list grows to a and then ak. Going back takes k off it and puts t on the forward
    // list, leaving a|t.
    QTest::newRow("section history: back and forward")
        << none << u"dest:k dest:t back"_s << u"k*"_s << u"a|t"_s << 3 << u"k*"_s;
    QTest::newRow("choosing a section clears forward")
        << none << u"dest:k dest:t back dest:a"_s << u"a*"_s << u"ak|"_s << 4 << u"a*"_s;
    QTest::newRow("re-choosing the shown section keeps history and session")
        << none << u"dest:k dest:k"_s << u"k*"_s << u"a|"_s << 1 << u"k*"_s;
    QTest::newRow("back at the root with no history does nothing")
        << none << u"back fwd"_s << u"a*"_s << u"|"_s << 0 << u"none"_s;
    // The page absorbs the step back: the section, its history and the state count stay as dest:k
    // left them.
    QTest::newRow("back first closes an open page and keeps the section")
        << none << u"dest:k page:tagDetail:t1 back"_s << u"k*"_s << u"a|"_s << 1 << u"k*"_s;
    // After dest:k and back, forward holds k. The open page x makes fwd a no-op, so k stays there
    // and the count stays at two.
    QTest::newRow("forward waits while a page is open")
        << none << u"dest:k back page:x fwd"_s << u"a*"_s << u"|k"_s << 2 << u"a*"_s;
    // The pop removes t2 and leaves n1; x has no id and was not recorded. Pages change the saved
    // session without publishing a state, hence 0 states beside a saved stack.
    QTest::newRow("record pages join the open stack and leave it with their pop")
        << none << u"page:knowledgeEditor:n1 page:x page:tagDetail:t2 pop"_s << u"a*"_s << u"|"_s << 0
        << u"a[knowledgeEditor=n1]*"_s;
    QTest::newRow("a page without an id is no record")
        << none << u"page:knowledgeEditor"_s << u"a*"_s << u"|"_s << 0 << u"none"_s;
    QTest::newRow("choosing a section closes the tab's pages")
        << none << u"page:tagDetail:t1 dest:k"_s << u"k*"_s << u"a|"_s << 1 << u"k*"_s;
    // The page was opened in the second tab and goes with it; the three states come from add,
    // switch and close.
    QTest::newRow("closing a tab pops its pages")
        << none << u"add:k page:tagDetail:t1 switch:0 close:1"_s << u"a*"_s << u"|"_s << 3 << u"a*"_s;

    // Nothing has been saved since the load, so the store still shows the stored open page, though
    // the tab itself has not reopened it.
    QTest::newRow("restored tabs, active index kept")
        << json(
               "{'tabs':[{'destination':'tags','openStack':[{'kind':'tagDetail','id':'t1'}]},{'destination':'"
               "knowledge'}],'activeIndex':1}")
        << u""_s << u"tk*"_s << u"|"_s << 0 << u"t[tagDetail=t1]k*"_s;
    // The unknown calendar becomes a, and index 9 falls back to the last of two tabs. The add then
    // appends an activities tab and makes it active.
    QTest::newRow("unknown destinations restore as activities, index past the end selects the last")
        << json("{'tabs':[{'destination':'calendar'},{'destination':'tags'}],'activeIndex':9}") << u"add"_s
        << u"ata*"_s << u"|"_s << 1 << u"ata*"_s;
    // One entry is not an object and the other has no destination. With no usable tab left, the
    // store reports no session at all.
    QTest::newRow("malformed session starts with one activities tab")
        << json("{'tabs':[5,{'openStack':[]}],'activeIndex':0}") << u""_s << u"a*"_s << u"|"_s << 0
        << u"none"_s;
    QTest::newRow("text that is not JSON starts afresh")
        << u"{not json"_s << u"add:t"_s << u"at*"_s << u"|"_s << 1 << u"at*"_s;
  }

  void operations() {
    QFETCH(QString, stored);
    QFETCH(QString, script);
    Fixture f;
    f.start(stored);
    f.run(script);
    QTEST(f.shown(), "tabs");
    QTEST(f.history(), "history");
    // QTEST needs the same type as the column, which is int, while size() returns qsizetype.
    QTEST(int(f.published.values.size()), "publishedStates");
    QTEST(f.saved(), "saved");
  }

  void restoredSessionIsPendingOnceAndWrittenToTheDatabase() {
    Fixture f;
    f.start(
        json("{'tabs':[{'destination':'knowledge','openStack':[{'kind':'knowledgeEditor','id':'n1'}]}]}"));
    QVERIFY(f.tabs->pendingSession());
    // Taking the session hands it over and clears it, so the view cannot reopen the same pages
    // twice.
    QCOMPARE(f.tabs->takePendingSession()->tabs.first().openStack.size(), 1);
    QVERIFY(!f.tabs->pendingSession());
    f.run(u"add:t"_s);
    f.t.barrier();
    // The open stack is reopened by the view, not copied into the tab: until then the tab saves none.
    QCOMPARE(await(f.t.db->getMeta(DesktopSessionStore::kTabsKey))->value_or(QString()),
             json("{'tabs':[{'destination':'knowledge','openStack':[]},{'destination':'tags','openStack':[]}]"
                  ",'activeIndex':1}"));
  }

  // A title, a page and a panel change the tab's handle but not the published state, so the count
  // stays 0 although depth reaches 2. Popping the panel leaves page x on top, which is not modal.
  void equalityIgnoresTitlesAndDepth() {
    Fixture f;
    f.start({});
    f.active().setTitle(u"Groceries"_s);
    f.run(u"page:x panel"_s);
    QVERIFY(f.active().modalOnTop());
    QCOMPARE(f.active().depth(), 2);
    QCOMPARE(f.published.values.size(), 0);
    f.run(u"pop"_s);
    QVERIFY(!f.active().modalOnTop());
  }

  // A claim remembers the title it found and puts it back on release. Released in reverse order,
  // the title goes from Two to One to Before.
  void titleClaimsNest() {
    TabHandle tab(u"t"_s);
    tab.setTitle(u"Before"_s);
    TabTitleClaim first;
    TabTitleClaim second;
    first.attach(&tab);
    first.set(u"One"_s);
    second.attach(&tab);
    second.set(u"Two"_s);
    QCOMPARE(tab.title(), QVariant(u"Two"_s));
    second.release();
    QCOMPARE(tab.title(), QVariant(u"One"_s));
    first.release();
    QCOMPARE(tab.title(), QVariant(u"Before"_s));
    first.release();  // a second release changes nothing
    QCOMPARE(tab.title(), QVariant(u"Before"_s));

    TabTitleClaim outside;  // a compact layout has no tab
    outside.attach(nullptr);
    outside.set(u"Ignored"_s);
    outside.release();
    QCOMPARE(tab.title(), QVariant(u"Before"_s));

    TabHandle other(u"o"_s);
    TabTitleClaim once;  // the first tab captured stays the claim's tab
    once.attach(&tab);
    once.attach(&other);
    once.set(u"Mine"_s);
    QCOMPARE(tab.title(), QVariant(u"Mine"_s));
    // An invalid variant means that no title was ever set on this tab.
    QVERIFY(!other.title().isValid());
    once.release();
    QCOMPARE(tab.title(), QVariant(u"Before"_s));
  }

  // The pushed page has a kind and an id, so an open holder would save it as a record; after
  // close() the store must still have no session. The handle is used after close(), so closing
  // must leave the tabs in place.
  void closedHolderIgnoresPagesOfItsTabs() {
    Fixture f;
    f.start({});
    TabHandle& handle = f.active();
    f.tabs->close();
    handle.routePushed(u"tagDetail"_s, u"t1"_s, false);
    QCOMPARE(f.saved(), u"none"_s);
  }
};

QTEST_MAIN(TestTabsCubit)
#include "tst_tabs_cubit.moc"
