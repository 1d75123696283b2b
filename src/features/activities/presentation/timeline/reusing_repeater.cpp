/*
 * Keeps one item for each top-level row of a model, placed under this item's own parent, and
 * reuses the items of removed rows instead of destroying them. Model signals drive insert, remove,
 * move and change, which keep `items_` in row order, while a model reset or layout change pools
 * every item and fills the rows again. A new row takes an item from the pool, or has one made from
 * the delegate when the pool is empty. The first item made shows which roles have a property of
 * the same name, and later writes go by property index. Until the component is complete and has a
 * delegate, a model and a parent item, inserting does nothing, so these may be set in any order.
 */
#include "features/activities/presentation/timeline/reusing_repeater.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace quelta {

ReusingRepeater::ReusingRepeater(QQuickItem* parent) : QQuickItem(parent) {
  // The pool: items waiting for a row are this item's children, out of sight yet still in the window, so
  // their drawing is kept for the row that takes them.
  setVisible(false);
  // Pooled items keep their own enabled flag but take no input, as a disabled parent disables its
  // children.
  setEnabled(false);
}

ReusingRepeater::~ReusingRepeater() {
  for (const QMetaObject::Connection& c : connections_)
    disconnect(c);
}

void ReusingRepeater::setModel(QAbstractItemModel* model) {
  if (model_ == model)
    return;
  for (const QMetaObject::Connection& c : connections_)
    disconnect(c);
  connections_.clear();
  model_ = model;
  forgetItems();
  if (model_) {
    // These signals arrive after the model has changed, so the handlers can read the new rows at
    // once. Changes below a valid parent index are ignored, because only top-level rows have
    // items.
    connections_ << connect(model_, &QAbstractItemModel::rowsInserted, this,
                            [this](const QModelIndex& parent, int first, int last) {
                              if (!parent.isValid())
                                insert(first, last);
                            })
                 << connect(model_, &QAbstractItemModel::rowsRemoved, this,
                            [this](const QModelIndex& parent, int first, int last) {
                              if (!parent.isValid())
                                remove(first, last);
                            })
                 << connect(
                        model_, &QAbstractItemModel::rowsMoved, this,
                        [this](const QModelIndex& parent, int first, int last, const QModelIndex&, int to) {
                          if (!parent.isValid())
                            move(first, last, to);
                        })
                 << connect(model_, &QAbstractItemModel::dataChanged, this, &ReusingRepeater::change)
                 << connect(model_, &QAbstractItemModel::modelReset, this, &ReusingRepeater::reset)
                 << connect(model_, &QAbstractItemModel::layoutChanged, this, &ReusingRepeater::reset)
                 << connect(model_, &QObject::destroyed, this, [this] { clear(); });
  }
  Q_EMIT modelChanged();
  reset();
}

void ReusingRepeater::setDelegate(QQmlComponent* delegate) {
  if (delegate_ == delegate)
    return;
  delegate_ = delegate;
  forgetItems();
  Q_EMIT delegateChanged();
  reset();
}

void ReusingRepeater::setPooledValues(const QVariantMap& values) {
  if (pooledValues_ == values)
    return;
  pooledValues_ = values;
  Q_EMIT pooledValuesChanged();
}

void ReusingRepeater::setEnabledRole(const QString& role) {
  if (enabledRole_ == role)
    return;
  enabledRole_ = role;
  Q_EMIT enabledRoleChanged();
  // Before the first item is made there is nothing to update: `learnProperties` looks the role up
  // then.
  if (!learnt_ || !model_)
    return;
  // Items already made follow the new role at once.
  enabledRoleId_ = role.isEmpty() ? -1 : model_->roleNames().key(role.toUtf8(), -1);
  if (enabledRoleId_ < 0)
    return;
  for (qsizetype row = 0; row < items_.size(); ++row)
    items_[row]->setEnabled(model_->data(model_->index(int(row), 0), enabledRoleId_).toBool());
}

QQuickItem* ReusingRepeater::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

void ReusingRepeater::componentComplete() {
  QQuickItem::componentComplete();
  reset();
}

void ReusingRepeater::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // The items are children of the parent item, so a new parent means sending them through the pool
  // and taking them out again under it.
  if (change == ItemParentHasChanged && isComponentComplete())
    reset();
}

void ReusingRepeater::reset() {
  clear();
  if (model_ && model_->rowCount() > 0)
    insert(0, model_->rowCount() - 1);
}

// Items made of another delegate, or bound to another model's roles, are not reused.
void ReusingRepeater::forgetItems() {
  // Shown items go to the pool first, so the loop below deletes them too.
  clear();
  for (QQuickItem* item : std::as_const(pool_))
    delete item;
  pool_.clear();
  bindings_.clear();
  pooledProperty_ = -1;
  enabledRoleId_ = -1;
  learnt_ = false;
}

void ReusingRepeater::clear() {
  if (items_.isEmpty())
    return;
  remove(0, int(items_.size()) - 1);
}

void ReusingRepeater::insert(int first, int last) {
  if (!isComponentComplete() || !delegate_ || !parentItem() || !model_)
    return;
  for (int row = first; row <= last; ++row) {
    QQuickItem* item = take(row);
    if (!item)
      break;
    items_.insert(row, item);
    stack(row);
  }
  Q_EMIT countChanged();
}

void ReusingRepeater::remove(int first, int last) {
  // `items_` can hold fewer rows than the model, for example none before completion, so the range
  // is cut to the items that exist.
  first = std::max(first, 0);
  last = std::min(last, int(items_.size()) - 1);
  if (first > last)
    return;
  // Going from last to first keeps the remaining indexes valid. It also leaves the first row's
  // item on top of the pool: after a reset of rows 0 to 2, `take` hands row 0 its former item,
  // then row 1, then row 2.
  for (int row = last; row >= first; --row) {
    QQuickItem* item = items_.takeAt(row);
    setPooled(item, true);
    for (auto it = pooledValues_.cbegin(); it != pooledValues_.cend(); ++it)
      item->setProperty(it.key().toUtf8().constData(), it.value());
    item->setParentItem(this);
    pool_.append(item);
  }
  Q_EMIT countChanged();
}

void ReusingRepeater::move(int first, int last, int to) {
  if (first < 0 || last >= items_.size() || first > last)
    return;
  const int n = last - first + 1;
  QList<QQuickItem*> moved = items_.mid(first, n);
  items_.remove(first, n);
  // The model gives the destination in the numbering before the move. Moving rows 1 and 2 to 5
  // takes two items out ahead of it, so they go in at 5 - 2 = 3.
  const int at = to > last ? to - n : to;
  for (int i = 0; i < n; ++i)
    items_.insert(at + i, moved[i]);
  for (int i = 0; i < n; ++i)
    stack(at + i);
}

void ReusingRepeater::change(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
  if (topLeft.parent().isValid())
    return;
  const int last = std::min(bottomRight.row(), int(items_.size()) - 1);
  for (int row = std::max(topLeft.row(), 0); row <= last; ++row)
    write(items_[row], row, roles);
}

QQuickItem* ReusingRepeater::take(int row) {
  if (pool_.isEmpty())
    return make(row);
  QQuickItem* item = pool_.takeLast();
  item->setParentItem(parentItem());
  // Written while `pooled` is still true, so the delegate sees it turn false only once the new
  // row's values are in place.
  write(item, row, {});
  setPooled(item, false);
  return item;
}

QQuickItem* ReusingRepeater::make(int row) {
  // The delegate's own context lets it resolve the ids and names of the place where it was
  // declared.
  QQmlContext* context = delegate_->creationContext() ? delegate_->creationContext() : qmlContext(this);
  QObject* object = delegate_->beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    // A creation that was begun has to be completed, even for an object about to be deleted.
    if (object)
      delegate_->completeCreate();
    delete object;
    qWarning("ReusingRepeater: the delegate is not an item");
    return nullptr;
  }
  learnProperties(item);
  QVariantMap values;
  const QHash<int, QByteArray> names = model_->roleNames();
  const QModelIndex index = model_->index(row, 0);
  for (const Binding& b : std::as_const(bindings_))
    values.insert(QString::fromUtf8(names.value(b.role)), model_->data(index, b.role));
  // Keeps the QML engine's garbage collector from deleting the item, which belongs to this
  // repeater as its QObject parent.
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  item->setParent(this);
  item->setParentItem(parentItem());
  // Set between beginning and completing the creation, so required properties are met and the item
  // completes with its row's values.
  delegate_->setInitialProperties(item, values);
  delegate_->completeCreate();
  if (enabledRoleId_ >= 0)
    item->setEnabled(model_->data(index, enabledRoleId_).toBool());
  ++made_;
  Q_EMIT madeChanged();
  return item;
}

void ReusingRepeater::write(QQuickItem* item, int row, const QList<int>& roles) {
  const QModelIndex index = model_->index(row, 0);
  const QMetaObject* meta = item->metaObject();
  for (const Binding& b : std::as_const(bindings_)) {
    // An empty role list means every role, both in `dataChanged` and when `take` fills a reused
    // item.
    if (roles.isEmpty() || roles.contains(b.role))
      meta->property(b.property).write(item, model_->data(index, b.role));
  }
  if (enabledRoleId_ >= 0 && (roles.isEmpty() || roles.contains(enabledRoleId_)))
    item->setEnabled(model_->data(index, enabledRoleId_).toBool());
}

void ReusingRepeater::setPooled(QQuickItem* item, bool pooled) {
  if (pooledProperty_ >= 0)
    item->metaObject()->property(pooledProperty_).write(item, pooled);
}

void ReusingRepeater::stack(qsizetype index) {
  QQuickItem* item = items_[index];
  // Stacking works between siblings only, so the item must already be under the shared parent. It
  // goes just above the previous row's item; row 0 goes just below row 1's, and a lone item just
  // above the repeater.
  if (index > 0)
    item->stackAfter(items_[index - 1]);
  else if (items_.size() > 1)
    item->stackBefore(items_[1]);
  else
    item->stackAfter(this);
}

void ReusingRepeater::learnProperties(const QQuickItem* item) {
  // Property indexes hold for every item of one delegate, so one look is enough until
  // `forgetItems` clears them.
  if (learnt_)
    return;
  learnt_ = true;
  const QMetaObject* meta = item->metaObject();
  const QHash<int, QByteArray> names = model_->roleNames();
  for (auto it = names.cbegin(); it != names.cend(); ++it) {
    const int property = meta->indexOfProperty(it.value().constData());
    if (property >= 0)
      bindings_.append({it.key(), property});
    if (!enabledRole_.isEmpty() && it.value() == enabledRole_.toUtf8())
      enabledRoleId_ = it.key();
  }
  // This is -1 when the delegate declares no such property, and `setPooled` then does nothing.
  pooledProperty_ = meta->indexOfProperty("pooled");
}

}  // namespace quelta

#include "moc_reusing_repeater.cpp"
