#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace quelta {

// The start-up logo animation as values of its 0..1 progress (2,200 ms in all): fade in, elastic entry,
// a wiggle, a dip-and-grow exit and the overlay's fade. Each value holds its first value before its
// interval and its last after it. Input reaches the content once the progress is past 0.8.
class SplashTimeline : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
  Q_PROPERTY(double logoOpacity READ logoOpacity NOTIFY progressChanged)
  Q_PROPERTY(double scale READ scale NOTIFY progressChanged)
  Q_PROPERTY(double wiggleDegrees READ wiggleDegrees NOTIFY progressChanged)
  Q_PROPERTY(double overlayOpacity READ overlayOpacity NOTIFY progressChanged)
  Q_PROPERTY(bool blocksInput READ blocksInput NOTIFY progressChanged)

 public:
  static constexpr int kDurationMs = 2200;

  using QObject::QObject;

  double progress() const { return progress_; }
  void setProgress(double progress);

  double logoOpacity() const;
  double entryScale() const;
  // In radians.
  double wiggle() const;
  double exitScale() const;
  double overlayOpacity() const;
  double scale() const { return entryScale() * exitScale(); }
  double wiggleDegrees() const;
  bool blocksInput() const { return progress_ <= 0.8; }

 Q_SIGNALS:
  void progressChanged();

 private:
  double progress_ = 0;
};

}  // namespace quelta
