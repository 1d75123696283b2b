#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QTextLayout>
#include <QVariant>

#include <optional>

namespace quelta {

class TimelinePillLayer;

// The border of a pill face, grouped as a Rectangle's is (`border.color`, `border.width`).
class TimelinePillBorder : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)

 public:
  using QObject::QObject;
  QColor color() const { return color_; }
  void setColor(const QColor& v);
  double width() const { return width_; }
  void setWidth(double v);

 Q_SIGNALS:
  void changed();

 private:
  QColor color_ = Qt::black;
  double width_ = 1;
};

// Everything a timeline pill draws (background, progress fill, border, icon glyph and title) as one picture
// that is painted again only when one of them changes. A scrolling strip shows dozens of pills and the
// software renderer pays for every drawn node on every frame, whatever it holds: one node a pill instead of
// five keeps a scroll step's cost near that of the empty strip. The picture covers the card and, where the
// content row spills out of a narrow pill, the row as well; the host places the item at `paintedRect`.
// Below a TimelinePillLayer that draws faces, the face makes no node: it keeps its picture for the layer.
class TimelinePillFace : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The card's size; the pill is the card less a thin margin above and below.
  Q_PROPERTY(double cardWidth READ cardWidth WRITE setCardWidth NOTIFY inputsChanged)
  Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY inputsChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY inputsChanged)
  Q_PROPERTY(quelta::TimelinePillBorder* border READ border CONSTANT)
  // The elapsed fraction 0..1; undefined draws no fill.
  Q_PROPERTY(QVariant progress READ progress WRITE setProgress NOTIFY inputsChanged)
  Q_PROPERTY(QColor progressColor READ progressColor WRITE setProgressColor NOTIFY inputsChanged)
  // Room for icon and title from the content's start edge; undefined is unbounded.
  Q_PROPERTY(QVariant maxContentWidth READ maxContentWidth WRITE setMaxContentWidth NOTIFY inputsChanged)
  Q_PROPERTY(bool alignEnd READ alignEnd WRITE setAlignEnd NOTIFY inputsChanged)
  Q_PROPERTY(QString iconGlyph READ iconGlyph WRITE setIconGlyph NOTIFY inputsChanged)
  Q_PROPERTY(QFont iconFont READ iconFont WRITE setIconFont NOTIFY inputsChanged)
  Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor NOTIFY inputsChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
  Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY inputsChanged)
  Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY inputsChanged)
  // Where the picture goes in the card's coordinates: the card and the content row, on whole pixels.
  Q_PROPERTY(QRectF paintedRect READ paintedRect NOTIFY layoutChanged)
  // The icon and title as drawn (the title cut to its room), in the card's coordinates.
  Q_PROPERTY(QRectF contentRow READ contentRow NOTIFY layoutChanged)
  Q_PROPERTY(double fillWidth READ fillWidth NOTIFY layoutChanged)
  Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

 public:
  explicit TimelinePillFace(QQuickItem* parent = nullptr);
  ~TimelinePillFace() override;
  void paint(QPainter* painter) override;

  double cardWidth() const { return cardWidth_; }
  void setCardWidth(double v) { assign(cardWidth_, v); }
  double cardHeight() const { return cardHeight_; }
  void setCardHeight(double v) { assign(cardHeight_, v); }
  QColor color() const { return color_; }
  void setColor(const QColor& v) { assign(color_, v); }
  TimelinePillBorder* border() { return &border_; }
  QVariant progress() const { return progress_; }
  void setProgress(const QVariant& v);
  QColor progressColor() const { return progressColor_; }
  void setProgressColor(const QColor& v) { assign(progressColor_, v); }
  QVariant maxContentWidth() const { return maxContentWidth_; }
  void setMaxContentWidth(const QVariant& v);
  bool alignEnd() const { return alignEnd_; }
  void setAlignEnd(bool v) { assign(alignEnd_, v); }
  QString iconGlyph() const { return iconGlyph_; }
  void setIconGlyph(const QString& v) { assign(iconGlyph_, v, &iconLaidOut_); }
  QFont iconFont() const { return iconFont_; }
  void setIconFont(const QFont& v) { assign(iconFont_, v, &iconLaidOut_); }
  QColor iconColor() const { return iconColor_; }
  void setIconColor(const QColor& v) { assign(iconColor_, v); }
  QString title() const { return title_; }
  void setTitle(const QString& v) { assign(title_, v, &titleMeasured_); }
  QFont titleFont() const { return titleFont_; }
  void setTitleFont(const QFont& v) { assign(titleFont_, v, &titleMeasured_); }
  QColor titleColor() const { return titleColor_; }
  void setTitleColor(const QColor& v) { assign(titleColor_, v); }

  QRectF paintedRect() const { return paintedRect_; }
  QRectF contentRow() const { return contentRow_; }
  double fillWidth() const { return fillWidth_; }
  int paintCount() const { return paintCount_; }

 Q_SIGNALS:
  void inputsChanged();
  void layoutChanged();
  void painted();

 protected:
  void componentComplete() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  friend class TimelinePillLayer;
  // `laidOut`, when given, flags a cached layout that the change makes stale (the title's measure, the icon's
  // line).
  template <typename T>
  void assign(T& field, const T& value, bool* laidOut = nullptr) {
    if (field == value)
      return;
    field = value;
    if (laidOut)
      *laidOut = false;
    changed();
  }
  void changed();
  void relayout();
  // Finds the layer above that draws this face, if any, and watches the items up to it for what moves,
  // restacks or hides the face.
  void joinLayer();
  void touchLayer();
  // The layer that drew this face is going.
  void leftLayer();
  // The picture as the layer draws it, painted again when stale.
  const QImage& picture();
  // How a fill draws the pill's round corners: as antialiased arcs, from pictures painted once (on whole
  // device pixels only), or not at all when the caller puts them in place after.
  enum class Corners { Paths, Cached, None };
  static void fillPill(QPainter* painter, const QRectF& pill, double radius, const QColor& color,
                       double until, Corners corners);
  static void drawBodyCorners(QPainter* painter, const QRectF& pill, int radius, int bw, const QColor& border,
                              const QColor& fill);
  QRectF pillRect() const;

  double cardWidth_ = 0;
  double cardHeight_ = 0;
  QColor color_ = Qt::white;
  TimelinePillBorder border_;
  QVariant progress_;
  std::optional<double> fraction_;
  QColor progressColor_ = Qt::transparent;
  QVariant maxContentWidth_;
  std::optional<double> maxContent_;
  bool alignEnd_ = false;
  QString iconGlyph_;
  QFont iconFont_;
  QColor iconColor_ = Qt::black;
  QString title_;
  QFont titleFont_;
  QColor titleColor_ = Qt::black;

  // The icon and the title as drawn, the title measured for the room it had.
  bool iconLaidOut_ = false;
  QTextLayout iconLayout_;
  QTextLayout titleLayout_;
  bool titleMeasured_ = false;
  double titleRoom_ = -1;
  QString shownTitle_;
  double titleWidth_ = 0;
  double titleHeight_ = 0;

  QRectF paintedRect_;
  QRectF contentRow_;
  double fillWidth_ = 0;
  int paintCount_ = 0;

  // The layer that draws this face, and the face's place in its stacking order.
  QPointer<TimelinePillLayer> layer_;
  int slot_ = -1;
  QList<QMetaObject::Connection> ancestry_;
  QImage picture_;
  bool pictureStale_ = true;
};

}  // namespace quelta
