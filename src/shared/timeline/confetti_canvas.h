#pragma once

#include "shared/timeline/confetti.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

namespace quelta {

// Draws one confetti burst at the given progress. The pieces are thrown once, when the origin is first
// set (or at the first paint); the layer above it drives the progress and removes the burst.
class ConfettiCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QPointF origin READ origin WRITE setOrigin NOTIFY originChanged)
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
  Q_PROPERTY(int particleCount READ particleCount CONSTANT)

 public:
  explicit ConfettiCanvas(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QPointF origin() const { return origin_; }
  void setOrigin(QPointF origin);
  double progress() const { return progress_; }
  void setProgress(double progress);
  int particleCount() const { return kConfettiCount; }

 Q_SIGNALS:
  void originChanged();
  void progressChanged();

 private:
  QPointF origin_{0.5, 0.5};
  double progress_ = 0;
  std::vector<ConfettiParticle> particles_;
};

}  // namespace quelta
