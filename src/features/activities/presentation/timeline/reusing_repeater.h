#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

namespace quelta {

// A Repeater over a list model that keeps the items of the rows that leave and gives them to the rows that
// come: a view whose rows come and go as it scrolls (the desktop timeline's blocks near the window) sets a
// few properties on an item it has instead of making one. Like a Repeater, the items are its parent's
// children, stacked after it in row order, and each role of the model is written to the delegate's property
// of the same name (only the roles a change names). An item given to another row keeps its state; the
// delegate's `pooled` property, when it has one, is true while the item waits in the pool and while it
// takes its new row's values, so that it can keep its animations from playing them.
class ReusingRepeater : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_CLASSINFO("DefaultProperty", "delegate")
  Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // How many items were made: it stops growing once the pool holds as many as ever show at once.
  Q_PROPERTY(int made READ made NOTIFY madeChanged)
  // Values written to an item as it goes into the pool (an empty key, so a search by name no longer finds
  // it under the row it had).
  Q_PROPERTY(QVariantMap pooledValues READ pooledValues WRITE setPooledValues NOTIFY pooledValuesChanged)
  // A boolean role that an item's own `enabled` follows, set here rather than by a binding of the
  // delegate: a view that enables only the item under the pointer changes it on every pointer move.
  Q_PROPERTY(QString enabledRole READ enabledRole WRITE setEnabledRole NOTIFY enabledRoleChanged)

 public:
  explicit ReusingRepeater(QQuickItem* parent = nullptr);
  ~ReusingRepeater() override;

  QAbstractItemModel* model() const { return model_; }
  void setModel(QAbstractItemModel* model);
  QQmlComponent* delegate() const { return delegate_; }
  void setDelegate(QQmlComponent* delegate);
  int count() const { return int(items_.size()); }
  int made() const { return made_; }
  QVariantMap pooledValues() const { return pooledValues_; }
  void setPooledValues(const QVariantMap& values);
  QString enabledRole() const { return enabledRole_; }
  void setEnabledRole(const QString& role);
  // The item of a row, or null.
  Q_INVOKABLE QQuickItem* itemAt(int index) const;

 Q_SIGNALS:
  void modelChanged();
  void delegateChanged();
  void countChanged();
  void madeChanged();
  void pooledValuesChanged();
  void enabledRoleChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  struct Binding {
    int role = 0;
    int property = -1;
  };
  void reset();
  void clear();
  void forgetItems();
  void insert(int first, int last);
  void remove(int first, int last);
  void move(int first, int last, int to);
  void change(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
  QQuickItem* take(int row);
  QQuickItem* make(int row);
  void write(QQuickItem* item, int row, const QList<int>& roles);
  void setPooled(QQuickItem* item, bool pooled);
  void stack(qsizetype index);
  void learnProperties(const QQuickItem* item);

  QPointer<QAbstractItemModel> model_;
  QPointer<QQmlComponent> delegate_;
  QVariantMap pooledValues_;
  QString enabledRole_;
  QList<QMetaObject::Connection> connections_;
  QList<QQuickItem*> items_;
  QList<QQuickItem*> pool_;
  // The delegate's property for each role it has one for, and its `pooled`, learnt from the first item.
  QList<Binding> bindings_;
  int pooledProperty_ = -1;
  // The model's role behind `enabledRole`, or -1.
  int enabledRoleId_ = -1;
  bool learnt_ = false;
  int made_ = 0;
};

}  // namespace quelta
