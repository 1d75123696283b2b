/*
 * Keeps an ordered list of tabs, each showing one of three sections, and the id of the active one.
 * An operation copies the current state, changes the copy, emits it and saves the session. Copies
 * of a tab share one handle, so its title, depth, histories and open pages change in place,
 * outside the emitted states. Pages opened and closed reach the handle through routePushed and
 * routePopped, whose stackChanged callback leads to the same save. On construction the tabs are
 * rebuilt from the stored session, if there is one.
 */
#include "app/shell/tabs_cubit.h"

#include <QUuid>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Must keep the order of the enum: the model gives out a destination as its enum number and reads
// it back as an index into this array.
constexpr std::array kDestinations = {TabDestination::activities, TabDestination::knowledge,
                                      TabDestination::tags};

const QString kKnowledgeEditorKind = u"knowledgeEditor"_s;
const QString kTagDetailKind = u"tagDetail"_s;

}  // namespace

// These names go into the saved session, so after renaming one, sessions saved earlier would
// restore that section as activities.
QString tabDestinationName(TabDestination destination) {
  switch (destination) {
    case TabDestination::activities:
      return u"activities"_s;
    case TabDestination::knowledge:
      return u"knowledge"_s;
    case TabDestination::tags:
      return u"tags"_s;
  }
  return u"activities"_s;
}

TabDestination tabDestinationFromName(const QString& name) {
  for (const TabDestination destination : kDestinations) {
    if (tabDestinationName(destination) == name)
      return destination;
  }
  return TabDestination::activities;
}

QString tabDestinationLabel(TabDestination destination, bool russian) {
  switch (destination) {
    case TabDestination::activities:
      return russian ? u"Активности"_s : u"Activities"_s;
    case TabDestination::knowledge:
      return russian ? u"База знаний"_s : u"Knowledge Base"_s;
    case TabDestination::tags:
      return russian ? u"Теги"_s : u"Tags"_s;
  }
  return {};
}

std::optional<TabDestination> tabDestinationAt(int index) {
  if (index < 0 || index >= static_cast<int>(kDestinations.size()))
    return std::nullopt;
  return kDestinations[static_cast<size_t>(index)];
}

void TabHandle::setTitle(const QVariant& title) {
  const QVariant next = title.isValid() && !title.isNull() ? QVariant(title.toString()) : QVariant();
  // Validity is compared as well, so that having no title and having an empty one count as
  // different.
  if (next == title_ && next.isValid() == title_.isValid())
    return;
  title_ = next;
  Q_EMIT titleChanged();
}

void TabHandle::setDepth(int depth) {
  if (depth == depth_)
    return;
  depth_ = depth;
  Q_EMIT depthChanged();
  // canGoBack and canGoForward depend on the depth too, and they are announced by this signal.
  Q_EMIT historyChanged();
}

void TabHandle::syncModalOnTop() {
  const bool modal = !routes_.isEmpty() && routes_.last().modal;
  if (modal == modalOnTop_)
    return;
  modalOnTop_ = modal;
  Q_EMIT modalOnTopChanged();
}

void TabHandle::routePushed(const QString& kind, const QVariant& id, bool modal) {
  const bool record = (kind == kKnowledgeEditorKind || kind == kTagDetailKind) && id.isValid() &&
                      !id.isNull() && !id.toString().isEmpty();
  // Every page gets an entry, record or not, so that the matching pop knows whether openStack has
  // something to drop.
  routes_.append(Route{record, modal});
  setDepth(depth_ + 1);
  syncModalOnTop();
  if (record) {
    openStack.append(OpenRecord{kind, id.toString()});
    if (stackChanged)
      stackChanged();
  }
}

void TabHandle::routePopped() {
  if (routes_.isEmpty())
    return;
  // Pages leave in the reverse order of their arrival, so the last open record belongs to the last
  // record page. With a tag page under a plain page, the first pop leaves openStack alone and the
  // second removes the tag.
  const Route route = routes_.takeLast();
  setDepth(std::max(0, depth_ - 1));
  syncModalOnTop();
  if (route.record && !openStack.isEmpty()) {
    openStack.removeLast();
    if (stackChanged)
      stackChanged();
  }
}

// The id is new each time, also for a restored tab, which is why the session stores the active tab
// by position and not by id.
AppTab AppTab::create(TabDestination destination) {
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Views may still hold the handle while a closed tab's delegates go; it leaves with the event loop.
  std::shared_ptr<TabHandle> handle(new TabHandle(id), [](TabHandle* h) { h->deleteLater(); });
  return AppTab{id, destination, std::move(handle)};
}

// Copies of one tab read the same live histories through their shared handle, so between an old
// and a new state a section change shows in the destination. Title, depth and open pages are left
// out, as the handle has its own signals for them.
QString TabsState::comparisonKey() const {
  QStringList parts;
  parts.reserve(tabs.size());
  for (const AppTab& tab : tabs) {
    parts.append(tab.id + u':' + tabDestinationName(tab.destination) + u':' +
                 QString::number(tab.handle->backHistory.size()) + u':' +
                 QString::number(tab.handle->forwardHistory.size()));
  }
  return parts.join(u',');
}

int TabsState::activeIndex() const {
  for (int i = 0; i < tabs.size(); ++i) {
    if (tabs[i].id == activeTabId)
      return i;
  }
  return -1;
}

// An unknown active id falls back to the first tab, which relies on the list never being empty.
const AppTab& TabsState::activeTab() const {
  const int index = activeIndex();
  return tabs[index < 0 ? 0 : index];
}

// The base state is built first, by a static function because no member exists yet. The saved
// session is copied before any save can replace it, since the new handles start with empty open
// stacks and the first save would write those.
TabsCubit::TabsCubit(DesktopSessionStore* store)
    : Cubit<TabsState>(restoreInitial(store)),
      store_(store),
      pendingSession_(store ? store->tabSession() : std::nullopt) {
  adopt(state());
}

TabsState TabsCubit::restoreInitial(const DesktopSessionStore* store) {
  TabsState state;
  if (store && store->tabSession() && !store->tabSession()->tabs.isEmpty()) {
    const TabSession& session = *store->tabSession();
    for (const TabSessionEntry& entry : session.tabs)
      state.tabs.append(AppTab::create(tabDestinationFromName(entry.destination)));
    // A stored position outside the list is pulled in: 5 with three tabs gives the last one, 2.
    state.activeTabId = state.tabs[std::clamp(session.activeIndex, 0, int(state.tabs.size()) - 1)].id;
    return state;
  }
  state.tabs.append(AppTab::create());
  state.activeTabId = state.tabs.first().id;
  return state;
}

void TabsCubit::adopt(const TabsState& state) {
  for (const AppTab& tab : state.tabs)
    tab.handle->stackChanged = [this] { persistSession(); };
}

AppTab TabsCubit::makeTab(TabDestination destination) {
  AppTab tab = AppTab::create(destination);
  tab.handle->stackChanged = [this] { persistSession(); };
  return tab;
}

int TabsCubit::indexOf(const QString& id) const {
  const QList<AppTab>& tabs = state().tabs;
  for (int i = 0; i < tabs.size(); ++i) {
    if (tabs[i].id == id)
      return i;
  }
  return -1;
}

void TabsCubit::replaceTab(int index, const AppTab& tab) {
  TabsState next = state();
  next.tabs[index] = tab;
  emit(next);
}

void TabsCubit::addTab(TabDestination destination) {
  if (isClosed())
    return;
  TabsState next = state();
  const AppTab tab = makeTab(destination);
  next.tabs.append(tab);
  next.activeTabId = tab.id;
  emit(next);
  persistSession();
}

// The last remaining tab can't be closed, which keeps the list from becoming empty.
void TabsCubit::closeTab(const QString& id) {
  if (isClosed() || state().tabs.size() <= 1)
    return;
  const int index = indexOf(id);
  if (index < 0)
    return;
  // The navigator reports each page leaving, so the open stack shrinks (and is saved) page by page.
  const AppTab closing = state().tabs[index];
  closing.handle->requestPopToRoot();
  TabsState next = state();
  next.tabs.removeAt(index);
  // Closing the active tab activates its left neighbour, or the new first tab if it was the first.
  // Closing another tab leaves the active one alone.
  if (next.activeTabId == id)
    next.activeTabId = next.tabs[std::clamp(index - 1, 0, int(next.tabs.size()) - 1)].id;
  // Cleared after the pop request, so that pages reported during it are still saved. The handle
  // can outlive the tab, and the callback holds a pointer to this object.
  closing.handle->stackChanged = nullptr;
  emit(next);
  persistSession();
}

void TabsCubit::switchTab(const QString& id) {
  if (isClosed() || id == state().activeTabId || indexOf(id) < 0)
    return;
  TabsState next = state();
  next.activeTabId = id;
  emit(next);
  persistSession();
}

void TabsCubit::reorderTab(int oldIndex, int newIndex) {
  const int count = int(state().tabs.size());
  if (isClosed() || oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
    return;
  TabsState next = state();
  const AppTab moved = next.tabs.takeAt(oldIndex);
  // Taking the tab out shifts the later ones down by one. Moving A from 0 to 3 in A B C D leaves B
  // C D, and inserting at 2 gives B C A D. A newIndex equal to the count puts the tab last.
  next.tabs.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, moved);
  emit(next);
  persistSession();
}

void TabsCubit::setActiveTabDestination(TabDestination destination) {
  if (isClosed())
    return;
  const int index = state().activeIndex();
  if (index < 0)
    return;
  const AppTab& tab = state().tabs[index];
  // Comes before the check below, so choosing the section already shown still closes the tab's
  // open pages.
  tab.handle->requestPopToRoot();
  if (tab.destination == destination)
    return;
  tab.handle->backHistory.append(tab.destination);
  // A new choice of section starts a new branch, so the sections ahead no longer apply.
  tab.handle->forwardHistory.clear();
  // The histories are plain lists that signal nothing themselves, so each change to them needs
  // this call.
  tab.handle->notifyHistoryChanged();
  replaceTab(index, tab.copyWith(destination));
  persistSession();
}

void TabsCubit::goBack(const QString& id) {
  const int index = indexOf(id);
  if (isClosed() || index < 0)
    return;
  const AppTab& tab = state().tabs[index];
  // An open page is closed before any section history is used. The view does the closing, and
  // routePopped saves the session if a record page left.
  if (tab.handle->depth() >= 1) {
    tab.handle->requestPop();
    return;
  }
  if (tab.handle->backHistory.isEmpty())
    return;
  // The section left goes onto the other list, so that goForward can undo this step: from tags
  // with activities behind it, the tab shows activities and has tags ahead.
  const TabDestination target = tab.handle->backHistory.takeLast();
  tab.handle->forwardHistory.append(tab.destination);
  tab.handle->notifyHistoryChanged();
  replaceTab(index, tab.copyWith(target));
  persistSession();
}

void TabsCubit::goForward(const QString& id) {
  const int index = indexOf(id);
  if (isClosed() || index < 0)
    return;
  const AppTab& tab = state().tabs[index];
  if (tab.handle->forwardHistory.isEmpty() || tab.handle->depth() >= 1)
    return;
  const TabDestination target = tab.handle->forwardHistory.takeLast();
  tab.handle->backHistory.append(tab.destination);
  tab.handle->notifyHistoryChanged();
  replaceTab(index, tab.copyWith(target));
  persistSession();
}

void TabsCubit::persistSession() {
  if (isClosed() || !store_)
    return;
  TabSession session;
  for (const AppTab& tab : state().tabs)
    session.tabs.append(TabSessionEntry{tabDestinationName(tab.destination), tab.handle->openStack});
  // The -1 for an unknown active id is stored as 0.
  session.activeIndex = std::max(0, state().activeIndex());
  // Not awaited: the in-memory value is set at once and the write keeps the call order on the worker.
  auto write = store_->saveTabSession(session);
  Q_UNUSED(write);
}

// The handles can outlive this object, so their callbacks, which hold its pointer, are dropped
// first.
void TabsCubit::close() {
  for (const AppTab& tab : state().tabs)
    tab.handle->stackChanged = nullptr;
  Cubit<TabsState>::close();
}

// A null tab doesn't count as captured, so a later call with a real one still takes effect.
void TabTitleClaim::attach(TabHandle* tab) {
  if (captured_)
    return;
  captured_ = tab != nullptr;
  tab_ = tab;
}

void TabTitleClaim::set(const QVariant& title) {
  if (!tab_)
    return;
  // Only the first set() remembers the earlier title. If "Tags" is replaced by "A" and then by
  // "B", release() brings back "Tags" and not "A".
  if (!active_) {
    previous_ = tab_->title();
    active_ = true;
  }
  tab_->setTitle(title);
}

void TabTitleClaim::release() {
  if (!active_)
    return;
  active_ = false;
  if (tab_)
    tab_->setTitle(previous_);
  previous_ = QVariant();
}

}  // namespace quelta

#include "moc_tabs_cubit.cpp"
