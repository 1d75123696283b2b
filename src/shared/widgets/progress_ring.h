/*
 * Exposes a ring's fraction, colours and stroke width as QML properties. They share one change
 * signal, so a binding to one of them is evaluated again when another changes.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace quelta {

// A circular progress ring over a full-circle track, clockwise from twelve o'clock.
class ProgressRing : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY changed)
  Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)

 public:
  explicit ProgressRing(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  double value() const { return value_; }
  QColor color() const { return color_; }
  QColor trackColor() const { return trackColor_; }
  double strokeWidth() const { return strokeWidth_; }
  // Values outside 0 to 1 are brought to the nearer end: 1.5 is stored as 1.
  void setValue(double v);
  void setColor(const QColor& c);
  void setTrackColor(const QColor& c);
  void setStrokeWidth(double w);

 Q_SIGNALS:
  void changed();

 private:
  double value_ = 0;
  QColor color_;
  QColor trackColor_;
  // In the item's own units; half of it is also the ring's inset on each side.
  double strokeWidth_ = 3;
};

}  // namespace quelta
