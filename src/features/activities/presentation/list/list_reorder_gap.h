#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// The gap a picked-up list row leaves for itself: while the row is dragged the rows it passes step aside
// (each row reads its own `shifts[key]`); after the drop the row glides into the gap and everything stays
// put until the list has moved the row there (`finish`).
class ListReorderGap : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active READ active NOTIFY stateChanged)
  // Dropped and waiting for the list to take the new order.
  Q_PROPERTY(bool settling READ settling NOTIFY stateChanged)
  // Off while the rows jump back to no shift at all, once the list has moved the row.
  Q_PROPERTY(bool animated READ animated NOTIFY stateChanged)
  Q_PROPERTY(int from READ from NOTIFY stateChanged)
  Q_PROPERTY(int target READ target NOTIFY targetChanged)
  Q_PROPERTY(QString key READ key NOTIFY stateChanged)
  Q_PROPERTY(qreal dragY READ dragY WRITE setDragY NOTIFY dragYChanged)
  // How far each row (by key) stands from its own place.
  Q_PROPERTY(QVariantMap shifts READ shifts NOTIFY targetChanged)
  // Where the gap lies, from the picked row's own place.
  Q_PROPERTY(qreal gapOffset READ gapOffset NOTIFY targetChanged)

 public:
  explicit ListReorderGap(QObject* parent = nullptr);

  bool active() const { return from_ >= 0; }
  bool settling() const { return settling_; }
  bool animated() const { return animated_; }
  int from() const { return from_; }
  int target() const { return target_; }
  QString key() const { return from_ >= 0 ? keys_.value(from_) : QString(); }
  qreal dragY() const { return dragY_; }
  void setDragY(qreal y);
  QVariantMap shifts() const { return shifts_; }
  qreal gapOffset() const;

  // The row `from` of the rows `keys` (heights in the same order) is picked up.
  Q_INVOKABLE void begin(int from, const QStringList& keys, const QVariantList& heights);
  // Let go: gives the index the row takes and keeps the gap until `finish`.
  Q_INVOKABLE int drop();
  // Back to no gap: at once when the list has already moved the row, else (nothing moved) gliding back.
  Q_INVOKABLE void finish(bool listMoved);

 Q_SIGNALS:
  void stateChanged();
  void targetChanged();
  void dragYChanged();

 private:
  void setTarget(int target);

  int from_ = -1;
  int target_ = -1;
  bool settling_ = false;
  bool animated_ = true;
  qreal dragY_ = 0;
  QStringList keys_;
  QList<double> heights_;
  QVariantMap shifts_;
};

}  // namespace quelta
