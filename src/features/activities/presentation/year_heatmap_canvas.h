#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace quelta {

// The year heat map as one painted item: a 12-pixel square with rounded corners per day, every 15
// pixels, weeks as columns (Monday at the top). It repaints only when a day's colour changes.
class YearHeatmapCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)
  Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

 public:
  explicit YearHeatmapCanvas(QQuickItem* parent = nullptr);

  QVariantList colors() const;
  void setColors(const QVariantList& colors);
  int paintCount() const { return paintCount_; }
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void colorsChanged();
  void painted();

 private:
  QList<QColor> colors_;
  int paintCount_ = 0;
};

}  // namespace quelta
