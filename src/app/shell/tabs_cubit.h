#pragma once

#include "app/shell/desktop_session_store.h"
#include "core/state/cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

// The section a tab shows; the position is the section index of the navigation bars.
enum class TabDestination { activities, knowledge, tags };

QString tabDestinationName(TabDestination destination);
// The first destination with this name; activities for any other text.
TabDestination tabDestinationFromName(const QString& name);
// What a tab without a title of its own shows.
QString tabDestinationLabel(TabDestination destination, bool russian);
// Positions outside 0..2 give none.
std::optional<TabDestination> tabDestinationAt(int index);

// What every copy of one tab shares: the observable title, depth and top-page flag, the section
// histories and the restorable pages open on its navigator. The navigator view listens for the pop
// requests and reports every push and pop, which keeps depth, modalOnTop and openStack in step.
class TabHandle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with its tab")
  Q_PROPERTY(QString tabId READ tabId CONSTANT)
  Q_PROPERTY(QVariant title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
  Q_PROPERTY(bool modalOnTop READ modalOnTop NOTIFY modalOnTopChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY historyChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY historyChanged)

 public:
  explicit TabHandle(QString id) : id_(std::move(id)) {}

  const QString& tabId() const { return id_; }
  // Text, or an invalid value for none.
  QVariant title() const { return title_; }
  void setTitle(const QVariant& title);
  int depth() const { return depth_; }
  bool modalOnTop() const { return modalOnTop_; }
  // Back first closes pages; the section history counts only at the tab's root.
  bool canGoBack() const { return depth_ > 0 || !backHistory.isEmpty(); }
  bool canGoForward() const { return depth_ == 0 && !forwardHistory.isEmpty(); }

  // A page pushed above the root. A page whose kind is "knowledgeEditor" or "tagDetail" with an id is a
  // record page and joins the open stack; `modal` marks a desktop page panel.
  Q_INVOKABLE void routePushed(const QString& kind, const QVariant& id, bool modal);
  Q_INVOKABLE void routePopped();

  void requestPopToRoot() { Q_EMIT popToRootRequested(); }
  void requestPop() { Q_EMIT popRequested(); }
  void notifyHistoryChanged() { Q_EMIT historyChanged(); }

  QList<TabDestination> backHistory;
  QList<TabDestination> forwardHistory;
  QList<OpenRecord> openStack;
  // Runs after every change of the open stack (the holder's session save).
  std::function<void()> stackChanged;

 Q_SIGNALS:
  void titleChanged();
  void depthChanged();
  void modalOnTopChanged();
  void historyChanged();
  void popToRootRequested();
  void popRequested();

 private:
  struct Route {
    bool record = false;
    bool modal = false;
  };
  void setDepth(int depth);
  void syncModalOnTop();

  QString id_;
  QVariant title_;
  int depth_ = 0;
  bool modalOnTop_ = false;
  QList<Route> routes_;
};

// One tab. Copies share the handle; only the destination differs between them.
struct AppTab {
  QString id;
  TabDestination destination = TabDestination::activities;
  std::shared_ptr<TabHandle> handle;

  static AppTab create(TabDestination destination = TabDestination::activities);
  AppTab copyWith(TabDestination next) const { return AppTab{id, next, handle}; }
};

struct TabsState {
  QList<AppTab> tabs;  // never empty
  QString activeTabId;

  // Id, destination and history lengths of every tab: what a published state must differ in.
  QString comparisonKey() const;
  bool operator==(const TabsState& other) const {
    return activeTabId == other.activeTabId && comparisonKey() == other.comparisonKey();
  }
  int activeIndex() const;
  const AppTab& activeTab() const;
};

// The tabs of one main page: order, active tab, per-tab history, the close and reorder rules, and the
// session saved after every change (without waiting for the write). Without a store nothing is restored
// or saved.
class TabsCubit : public Cubit<TabsState> {
 public:
  explicit TabsCubit(DesktopSessionStore* store);

  const std::optional<TabSession>& pendingSession() const { return pendingSession_; }
  std::optional<TabSession> takePendingSession() { return std::exchange(pendingSession_, std::nullopt); }

  void addTab(TabDestination destination = TabDestination::activities);
  void closeTab(const QString& id);
  void switchTab(const QString& id);
  // List-view convention: the tab lands before the one that was at newIndex.
  void reorderTab(int oldIndex, int newIndex);
  void setActiveTabDestination(TabDestination destination);
  void goBack(const QString& id);
  void goForward(const QString& id);
  void persistSession();

  void close() override;

 private:
  static TabsState restoreInitial(const DesktopSessionStore* store);
  AppTab makeTab(TabDestination destination);
  void adopt(const TabsState& state);
  int indexOf(const QString& id) const;
  void replaceTab(int index, const AppTab& tab);

  DesktopSessionStore* store_;
  std::optional<TabSession> pendingSession_;
};

// Keeps a title a page gave its tab, and gives the one before it back when the page leaves.
class TabTitleClaim : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  // Captures the tab only once; none (a compact layout) makes every later call do nothing.
  Q_INVOKABLE void attach(quelta::TabHandle* tab);
  Q_INVOKABLE void set(const QVariant& title);
  Q_INVOKABLE void release();

 private:
  QPointer<TabHandle> tab_;
  bool captured_ = false;
  QVariant previous_;
  bool active_ = false;
};

}  // namespace quelta
