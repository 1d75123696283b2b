#pragma once

#include "core/time/clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace quelta {

inline constexpr std::chrono::milliseconds kMinPressed{110};
inline constexpr std::chrono::milliseconds kTapDelay{40};

// How long a highlight shown at `pressedAt` must still stay when the pointer lifts at `now`; zero hides
// it at once.
std::chrono::milliseconds remainingPressed(const DateTime& pressedAt, const DateTime& now,
                                           std::chrono::milliseconds minPressed = kMinPressed);

// The pressed highlight of a tappable surface: shown on first contact, kept at least `minPressed`, the tap
// delivered `tapDelay` later. The QML view feeds it the pointer's phases.
class PressedFeedback : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
  Q_PROPERTY(int minPressed READ minPressed WRITE setMinPressed NOTIFY timingChanged)
  Q_PROPERTY(int tapDelay READ tapDelay WRITE setTapDelay NOTIFY timingChanged)

 public:
  explicit PressedFeedback(QObject* parent = nullptr);
  // Tests hand in a clock they move themselves; the clock must outlive this object.
  PressedFeedback(const Clock* clock, QObject* parent = nullptr);

  bool pressed() const { return pressed_; }
  int minPressed() const { return static_cast<int>(minPressed_.count()); }
  int tapDelay() const { return static_cast<int>(tapDelay_.count()); }
  void setMinPressed(int ms);
  void setTapDelay(int ms);

  Q_INVOKABLE void tapDown();
  Q_INVOKABLE void tapUp();
  Q_INVOKABLE void tapCancel();
  // Starts the delay after which `tapped` fires; nothing fires if this object is gone by then.
  Q_INVOKABLE void tap();

  bool hideTimerActive() const { return hideTimer_.isActive(); }
  int hideTimerInterval() const { return hideTimer_.interval(); }

 Q_SIGNALS:
  void pressedChanged();
  void timingChanged();
  void tapped();

 private:
  void setPressed(bool value);

  const Clock* clock_;
  std::optional<DateTime> pressedAt_;
  bool pressed_ = false;
  std::chrono::milliseconds minPressed_ = kMinPressed;
  std::chrono::milliseconds tapDelay_ = kTapDelay;
  QTimer hideTimer_;
};

}  // namespace quelta
