#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>

namespace quelta {

// Base of the timeline layers that draw in viewport coordinates: they take the strip's horizontal offset
// and draw only the days that touch their own box, so their cost follows the viewport and never the
// strip's length (a strip can be tens of thousands of pixels wide, beyond any texture).
class TimelineViewportPainter : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(double contentX READ contentX WRITE setContentX NOTIFY inputsChanged)
  Q_PROPERTY(int daysBefore READ daysBefore WRITE setDaysBefore NOTIFY inputsChanged)
  Q_PROPERTY(int daysAfter READ daysAfter WRITE setDaysAfter NOTIFY inputsChanged)
  // The effective pixel ratio (device ratio × interface scale); 0 takes the window's ratio.
  Q_PROPERTY(double dpr READ dpr WRITE setDpr NOTIFY inputsChanged)
  Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)
  // How many lines or labels the last paint drew.
  Q_PROPERTY(int drawnCount READ drawnCount NOTIFY painted)

 public:
  explicit TimelineViewportPainter(QQuickItem* parent = nullptr);

  double contentX() const { return contentX_; }
  // A scroll by whole days that draws the same picture repaints nothing: the host moves the box instead.
  void setContentX(double v);
  int daysBefore() const { return daysBefore_; }
  void setDaysBefore(int v) { assign(daysBefore_, v); }
  int daysAfter() const { return daysAfter_; }
  void setDaysAfter(int v) { assign(daysAfter_, v); }
  double dpr() const { return dpr_; }
  void setDpr(double v) { assign(dpr_, v); }
  int paintCount() const { return paintCount_; }
  int drawnCount() const { return drawnCount_; }
  double effectiveDpr() const;

 Q_SIGNALS:
  void inputsChanged();
  void painted();

 protected:
  template <typename T>
  void assign(T& field, const T& value) {
    if (field == value)
      return;
    field = value;
    Q_EMIT inputsChanged();
    update();
  }
  void finishPaint(int drawn);
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  double contentX_ = 0;
  int daysBefore_ = 7;
  int daysAfter_ = 7;
  double dpr_ = 0;
  int paintCount_ = 0;
  int drawnCount_ = 0;
};

// The day boundaries (solid) and hour lines (dotted) behind a timeline's content.
class TimelineGridLines : public TimelineViewportPainter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor dayLineColor READ dayLineColor WRITE setDayLineColor NOTIFY inputsChanged)
  Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY inputsChanged)

 public:
  explicit TimelineGridLines(QQuickItem* parent = nullptr) : TimelineViewportPainter(parent) {}
  void paint(QPainter* painter) override;
  QColor dayLineColor() const { return dayLineColor_; }
  void setDayLineColor(const QColor& v) { assign(dayLineColor_, v); }
  QColor dotColor() const { return dotColor_; }
  void setDotColor(const QColor& v) { assign(dotColor_, v); }

 private:
  QColor dayLineColor_;
  QColor dotColor_;
};

// The hour labels of the time axis, centred on each hour and vertically in the box: the band of the strip
// (with the host's labels in the user's time format) or the pinned axis (two-digit hours, with a hairline
// along its bottom edge when hairlineColor is set). Labels are laid out once and shared by every instance.
class TimelineHourLabels : public TimelineViewportPainter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY inputsChanged)
  Q_PROPERTY(QColor majorColor READ majorColor WRITE setMajorColor NOTIFY inputsChanged)
  Q_PROPERTY(QColor minorColor READ minorColor WRITE setMinorColor NOTIFY inputsChanged)
  Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY inputsChanged)
  Q_PROPERTY(QColor hairlineColor READ hairlineColor WRITE setHairlineColor NOTIFY inputsChanged)
  Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY inputsChanged)

 public:
  explicit TimelineHourLabels(QQuickItem* parent = nullptr) : TimelineViewportPainter(parent) {}
  void paint(QPainter* painter) override;
  QStringList labels() const { return labels_; }
  void setLabels(const QStringList& v) { assign(labels_, v); }
  QColor majorColor() const { return majorColor_; }
  void setMajorColor(const QColor& v) { assign(majorColor_, v); }
  QColor minorColor() const { return minorColor_; }
  void setMinorColor(const QColor& v) { assign(minorColor_, v); }
  QColor background() const { return background_; }
  void setBackground(const QColor& v) { assign(background_, v); }
  QColor hairlineColor() const { return hairlineColor_; }
  void setHairlineColor(const QColor& v) { assign(hairlineColor_, v); }
  QString fontFamily() const { return fontFamily_; }
  void setFontFamily(const QString& v) { assign(fontFamily_, v); }

 private:
  QStringList labels_;
  QColor majorColor_;
  QColor minorColor_;
  QColor background_ = Qt::transparent;
  QColor hairlineColor_ = Qt::transparent;
  QString fontFamily_ = QStringLiteral("Inter");
};

}  // namespace quelta
