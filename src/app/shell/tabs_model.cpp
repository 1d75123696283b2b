/*
 * Presents the tabs of a TabsCubit to QML as list rows. A command goes to the cubit first; sync()
 * then compares its state with the rows last shown and announces the difference as removals,
 * moves, insertions and data changes, so delegates of the remaining tabs survive. Reads of rows
 * and of the active tab use that shown copy, which keeps them in line with what views have been
 * told.
 */
#include "app/shell/tabs_model.h"

#include "app/shell/desktop_session_store.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

int find(const QList<AppTab>& tabs, const QString& id, int from = 0) {
  for (int i = from; i < tabs.size(); ++i) {
    if (tabs[i].id == id)
      return i;
  }
  return -1;
}

}  // namespace

TabsModel::TabsModel(QObject* parent) : QAbstractListModel(parent) {}

// Closing makes the cubit drop the callbacks it put on the tab handles, which may live on after
// it.
TabsModel::~TabsModel() {
  if (cubit_)
    cubit_->close();
}

void TabsModel::setStore(DesktopSessionStore* store) {
  if (store == store_)
    return;
  // The holder restores from the store it was made with; a later store only takes effect on a new model.
  store_ = store;
  Q_EMIT storeChanged();
}

void TabsModel::componentComplete() {
  ensureCubit();
}

// Runs at completion or at the first command, whichever comes first, and uses the store set by
// then.
void TabsModel::ensureCubit() {
  if (cubit_)
    return;
  cubit_ = std::make_unique<TabsCubit>(store_);
  sync();
}

QString TabsModel::activeTabId() const {
  return shownActiveId_;
}

int TabsModel::activeIndex() const {
  return find(shown_, shownActiveId_);
}

int TabsModel::activeDestination() const {
  const int index = activeIndex();
  return index < 0 ? 0 : static_cast<int>(shown_[index].destination);
}

TabHandle* TabsModel::activeTab() const {
  const int index = activeIndex();
  return index < 0 ? nullptr : shown_[index].handle.get();
}

int TabsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

QVariant TabsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_.size())
    return {};
  const AppTab& tab = shown_[index.row()];
  switch (role) {
    case TabIdRole:
      return tab.id;
    case DestinationRole:
      return static_cast<int>(tab.destination);
    case HandleRole:
      return QVariant::fromValue(static_cast<QObject*>(tab.handle.get()));
    case ActiveRole:
      return tab.id == shownActiveId_;
    default:
      return {};
  }
}

QHash<int, QByteArray> TabsModel::roleNames() const {
  return {
      {TabIdRole, "tabId"}, {DestinationRole, "destination"}, {HandleRole, "handle"}, {ActiveRole, "active"}};
}

// Turns shown_ into the cubit's list step by step, each change between its begin and end calls as
// Qt's model contract demands. From A B C to C A D: B is removed, C moves to the front, A already
// fits and D is inserted.
void TabsModel::sync() {
  const QList<AppTab>& next = cubit_->state().tabs;
  // Goes backwards so that a removal doesn't shift the rows still to be checked.
  for (int i = int(shown_.size()) - 1; i >= 0; --i) {
    if (find(next, shown_[i].id) < 0) {
      beginRemoveRows({}, i, i);
      shown_.removeAt(i);
      endRemoveRows();
    }
  }
  for (int i = 0; i < next.size(); ++i) {
    if (i >= shown_.size() || shown_[i].id != next[i].id) {
      // Rows before i are already in place, so the search starts after it. Any move therefore goes
      // upwards, and beginMoveRows takes i unchanged.
      const int from = find(shown_, next[i].id, i + 1);
      if (from >= 0) {
        beginMoveRows({}, from, from, {}, i);
        shown_.move(from, i);
        endMoveRows();
      } else {
        beginInsertRows({}, i, i);
        shown_.insert(i, next[i]);
        endInsertRows();
        // The shared pointer owns the handle. Without this, the QML engine could take ownership of
        // a parentless object returned from an invokable method and delete it.
        QQmlEngine::setObjectOwnership(next[i].handle.get(), QQmlEngine::CppOwnership);
        continue;
      }
    }
    if (shown_[i].destination != next[i].destination) {
      shown_[i] = next[i];
      Q_EMIT dataChanged(index(i), index(i), {DestinationRole});
    }
  }
  if (shownActiveId_ != cubit_->state().activeTabId) {
    shownActiveId_ = cubit_->state().activeTabId;
    // The flag changes on both the old and the new active row, so the whole range is reported.
    if (!shown_.isEmpty())
      Q_EMIT dataChanged(index(0), index(int(shown_.size()) - 1), {ActiveRole});
  }
  // Sent after every sync, even when nothing differed.
  Q_EMIT tabsChanged();
}

void TabsModel::addTab(int destination) {
  ensureCubit();
  // An index outside the sections opens activities here, whereas setActiveTabDestination ignores
  // it.
  cubit_->addTab(tabDestinationAt(destination).value_or(TabDestination::activities));
  sync();
}

void TabsModel::closeTab(const QString& id) {
  ensureCubit();
  cubit_->closeTab(id);
  sync();
}

void TabsModel::switchTab(const QString& id) {
  ensureCubit();
  cubit_->switchTab(id);
  sync();
}

void TabsModel::reorderTab(int oldIndex, int newIndex) {
  ensureCubit();
  cubit_->reorderTab(oldIndex, newIndex);
  sync();
}

void TabsModel::setActiveTabDestination(int destination) {
  ensureCubit();
  if (const std::optional<TabDestination> d = tabDestinationAt(destination))
    cubit_->setActiveTabDestination(*d);
  sync();
}

void TabsModel::goBack(const QString& id) {
  ensureCubit();
  cubit_->goBack(id);
  sync();
}

void TabsModel::goForward(const QString& id) {
  ensureCubit();
  cubit_->goForward(id);
  sync();
}

void TabsModel::persistSession() {
  ensureCubit();
  cubit_->persistSession();
}

// Gives one entry per saved tab, in the order in which the tabs were restored, so entries match
// rows by position until tabs are moved, added or closed. The session is handed out once; a second
// call returns an empty list.
QVariantList TabsModel::takePendingSession() {
  ensureCubit();
  QVariantList entries;
  const std::optional<TabSession> session = cubit_->takePendingSession();
  if (!session)
    return entries;
  for (const TabSessionEntry& entry : session->tabs) {
    QVariantList stack;
    for (const OpenRecord& record : entry.openStack)
      stack.append(QVariantMap{{u"kind"_s, record.kind}, {u"id"_s, record.id}});
    entries.append(QVariantMap{{u"openStack"_s, stack}});
  }
  return entries;
}

TabHandle* TabsModel::handleAt(int index) const {
  return index >= 0 && index < shown_.size() ? shown_[index].handle.get() : nullptr;
}

QString TabsModel::label(int destination, bool russian) const {
  return tabDestinationLabel(tabDestinationAt(destination).value_or(TabDestination::activities), russian);
}

}  // namespace quelta

#include "moc_tabs_model.cpp"
