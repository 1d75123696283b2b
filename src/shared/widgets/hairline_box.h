#pragma once

#include "shared/widgets/hairline.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace quelta {

// Draws one-device-pixel lines on the chosen sides of its own box, over whatever sits beneath it.
// Place it over the content it edges (anchors.fill). The sides are named topEdge and so on because an
// item's own top, left, right and bottom are its anchor lines.
class HairlineBox : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(bool topEdge READ topEdge WRITE setTopEdge NOTIFY changed)
  Q_PROPERTY(bool leftEdge READ leftEdge WRITE setLeftEdge NOTIFY changed)
  Q_PROPERTY(bool rightEdge READ rightEdge WRITE setRightEdge NOTIFY changed)
  Q_PROPERTY(bool bottomEdge READ bottomEdge WRITE setBottomEdge NOTIFY changed)
  Q_PROPERTY(bool snap READ snap WRITE setSnap NOTIFY changed)
  Q_PROPERTY(bool dotted READ dotted WRITE setDotted NOTIFY changed)
  // The effective pixel ratio; 0 takes the window's device pixel ratio.
  Q_PROPERTY(double dpr READ dpr WRITE setDpr NOTIFY changed)
  Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

 public:
  explicit HairlineBox(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  QColor color() const { return color_; }
  bool topEdge() const { return sides_.top; }
  bool leftEdge() const { return sides_.left; }
  bool rightEdge() const { return sides_.right; }
  bool bottomEdge() const { return sides_.bottom; }
  bool snap() const { return snap_; }
  bool dotted() const { return dotted_; }
  double dpr() const { return dpr_; }
  int paintCount() const { return paintCount_; }
  void setColor(const QColor& value);
  void setTopEdge(bool value);
  void setLeftEdge(bool value);
  void setRightEdge(bool value);
  void setBottomEdge(bool value);
  void setSnap(bool value);
  void setDotted(bool value);
  void setDpr(double value);

  double effectiveDpr() const;

 Q_SIGNALS:
  void changed();
  void painted();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  template <typename T>
  void assign(T& field, const T& value);

  QColor color_;
  HairlineSides sides_;
  bool snap_ = false;
  bool dotted_ = false;
  double dpr_ = 0;
  int paintCount_ = 0;
};

// Fills its whole box with one colour, without anti-aliasing: a one-device-pixel band placed by its user.
class HairlineFill : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit HairlineFill(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  QColor color() const { return color_; }
  void setColor(const QColor& value);

 Q_SIGNALS:
  void colorChanged();

 private:
  QColor color_;
};

}  // namespace quelta
