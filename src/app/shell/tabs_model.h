#pragma once

#include "app/shell/tabs_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QVariantList>

#include <memory>

namespace quelta {

class DesktopSessionStore;

// The tabs of one main page for its views: one row per tab (moved, inserted and removed in place, so the
// tabs' page stacks survive every change) and the operations of the tabs holder. The holder is made when
// the component is complete, from `store` (none: nothing restored or saved), and closed with the model.
class TabsModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(quelta::DesktopSessionStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(int count READ count NOTIFY tabsChanged)
  Q_PROPERTY(QString activeTabId READ activeTabId NOTIFY tabsChanged)
  Q_PROPERTY(int activeIndex READ activeIndex NOTIFY tabsChanged)
  Q_PROPERTY(int activeDestination READ activeDestination NOTIFY tabsChanged)
  Q_PROPERTY(quelta::TabHandle* activeTab READ activeTab NOTIFY tabsChanged)

 public:
  enum Role { TabIdRole = Qt::UserRole + 1, DestinationRole, HandleRole, ActiveRole };

  explicit TabsModel(QObject* parent = nullptr);
  ~TabsModel() override;

  DesktopSessionStore* store() const { return store_; }
  void setStore(DesktopSessionStore* store);
  int count() const { return int(shown_.size()); }
  QString activeTabId() const;
  int activeIndex() const;
  int activeDestination() const;
  TabHandle* activeTab() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void classBegin() override {}
  void componentComplete() override;

  Q_INVOKABLE void addTab(int destination = 0);
  Q_INVOKABLE void closeTab(const QString& id);
  Q_INVOKABLE void switchTab(const QString& id);
  Q_INVOKABLE void reorderTab(int oldIndex, int newIndex);
  // Positions outside 0..2 are ignored.
  Q_INVOKABLE void setActiveTabDestination(int destination);
  Q_INVOKABLE void goBack(const QString& id);
  Q_INVOKABLE void goForward(const QString& id);
  Q_INVOKABLE void persistSession();
  // The saved open pages, once: [{ openStack: [{ kind, id }] }] per saved tab, or [] when there is none.
  Q_INVOKABLE QVariantList takePendingSession();
  Q_INVOKABLE quelta::TabHandle* handleAt(int index) const;
  Q_INVOKABLE QString label(int destination, bool russian) const;

  TabsCubit* cubit() const { return cubit_.get(); }

 Q_SIGNALS:
  void storeChanged();
  void tabsChanged();

 private:
  void ensureCubit();
  void sync();

  DesktopSessionStore* store_ = nullptr;
  std::unique_ptr<TabsCubit> cubit_;
  QList<AppTab> shown_;
  QString shownActiveId_;
};

}  // namespace quelta
