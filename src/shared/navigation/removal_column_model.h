#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <optional>

namespace quelta {

// The rows of an AnimatedRemovalColumn: one or two removed rows stay in place, collapsing, after the row
// that preceded them; any other change shows the new rows at once. Live rows keep their identity (the
// model moves them instead of removing and inserting them), so their views keep their state.
class RemovalColumnModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int maxAnimatedRemovals READ maxAnimatedRemovals WRITE setMaxAnimatedRemovals)
  Q_PROPERTY(int collapsingCount READ collapsingCount NOTIFY collapsingCountChanged)

 public:
  enum Role { KeyRole = Qt::UserRole + 1, ValueRole, CollapsingRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int maxAnimatedRemovals() const { return maxAnimatedRemovals_; }
  void setMaxAnimatedRemovals(int value) { maxAnimatedRemovals_ = value; }
  int collapsingCount() const;

  // The new rows: objects with a unique "key" (text) and any other fields (given back as the value).
  Q_INVOKABLE void setRows(const QVariantList& given);
  // A collapsing row finished its animation; unknown or live keys are ignored.
  Q_INVOKABLE void collapseFinished(const QString& key);
  Q_INVOKABLE QStringList keys() const;

 Q_SIGNALS:
  void collapsingCountChanged();

 private:
  struct Entry {
    QString key;
    QVariant value;
    bool collapsing = false;
    std::optional<QString> anchor;  // key of the row before it when its collapse began
  };

  void apply(const QList<Entry>& next);

  QList<Entry> entries_;
  int maxAnimatedRemovals_ = 2;
};

}  // namespace quelta
