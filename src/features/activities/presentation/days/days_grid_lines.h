/*
 * Declares a painted Qt Quick item that takes its measures and colours as QML properties. The
 * setters share one helper, which stores a value, signals it and asks for a repaint only if it
 * differs. The properties also share one notify signal, so a change to one makes QML evaluate
 * bindings on the others again.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace quelta {

// The lines under the days grid's blocks: today's column tint, solid lines at 00:00 and 24:00, dotted
// hour lines and the column dividers, each on whole device pixels.
class DaysGridLines : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY inputsChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY inputsChanged)
  Q_PROPERTY(int todayIndex READ todayIndex WRITE setTodayIndex NOTIFY inputsChanged)
  Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY inputsChanged)
  Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY inputsChanged)
  Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY inputsChanged)
  // 0 takes the window's pixel ratio.
  Q_PROPERTY(double dpr READ dpr WRITE setDpr NOTIFY inputsChanged)

 public:
  explicit DaysGridLines(QQuickItem* parent = nullptr);

  double columnWidth() const { return columnWidth_; }
  void setColumnWidth(double v) { set(columnWidth_, v); }
  int columns() const { return columns_; }
  void setColumns(int v) { set(columns_, v); }
  int todayIndex() const { return todayIndex_; }
  void setTodayIndex(int v) { set(todayIndex_, v); }
  QColor highlightColor() const { return highlightColor_; }
  void setHighlightColor(const QColor& v) { set(highlightColor_, v); }
  QColor lineColor() const { return lineColor_; }
  void setLineColor(const QColor& v) { set(lineColor_, v); }
  QColor dotColor() const { return dotColor_; }
  void setDotColor(const QColor& v) { set(dotColor_, v); }
  double dpr() const { return dpr_; }
  void setDpr(double v) { set(dpr_, v); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void inputsChanged();

 private:
  // The field is stored before the signal goes out, so a handler reads the new value. Since update
  // only schedules a paint, several changes before the next frame cost one paint.
  template <typename T>
  void set(T& field, const T& value) {
    if (field == value)
      return;
    field = value;
    Q_EMIT inputsChanged();
    update();
  }

  double columnWidth_ = 0;
  int columns_ = 0;
  // A negative index tints no column.
  int todayIndex_ = -1;
  QColor highlightColor_;
  QColor lineColor_;
  QColor dotColor_;
  // A value of 0 or less falls back to the window's ratio, or to 1 while the item has no window.
  double dpr_ = 0;
};

}  // namespace quelta
