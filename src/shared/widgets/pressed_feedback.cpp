/*
 * Times a pressed highlight: tapDown shows it and notes the time, tapUp hides it at once or starts
 * a one-shot timer for the rest of the minimum, and tapCancel hides it without waiting. The tap
 * itself runs on its own delay in tap(), which neither reads nor changes the highlight.
 */
#include "shared/widgets/pressed_feedback.h"

#include <QPointer>

namespace quelta {

namespace {
const Clock* systemClock() {
  static const SystemClock clock;
  return &clock;
}
}  // namespace

// With a minimum of 110 ms, a press held for 30 leaves 80; one held for 150 gives -40, which is
// returned as zero.
std::chrono::milliseconds remainingPressed(const DateTime& pressedAt, const DateTime& now,
                                           std::chrono::milliseconds minPressed) {
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(now.difference(pressedAt));
  const auto remaining = minPressed - held;
  return remaining.count() > 0 ? remaining : std::chrono::milliseconds(0);
}

PressedFeedback::PressedFeedback(QObject* parent) : PressedFeedback(systemClock(), parent) {}

PressedFeedback::PressedFeedback(const Clock* clock, QObject* parent) : QObject(parent), clock_(clock) {
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, [this] { setPressed(false); });
}

void PressedFeedback::setMinPressed(int ms) {
  if (ms == minPressed())
    return;
  minPressed_ = std::chrono::milliseconds(ms);
  Q_EMIT timingChanged();
}

void PressedFeedback::setTapDelay(int ms) {
  if (ms == tapDelay())
    return;
  tapDelay_ = std::chrono::milliseconds(ms);
  Q_EMIT timingChanged();
}

void PressedFeedback::setPressed(bool value) {
  if (pressed_ == value)
    return;
  pressed_ = value;
  Q_EMIT pressedChanged();
}

void PressedFeedback::tapDown() {
  // Stops a hide still pending from the last tap, which would otherwise end the new highlight
  // early.
  hideTimer_.stop();
  pressedAt_ = clock_->now();
  setPressed(true);
}

void PressedFeedback::tapUp() {
  hideTimer_.stop();
  if (!pressed_)
    return;
  const auto remaining =
      pressedAt_ ? remainingPressed(*pressedAt_, clock_->now(), minPressed_) : std::chrono::milliseconds(0);
  if (remaining.count() > 0) {
    hideTimer_.start(remaining);
  } else {
    setPressed(false);
  }
}

void PressedFeedback::tapCancel() {
  hideTimer_.stop();
  setPressed(false);
}

void PressedFeedback::tap() {
  // Parented to this object, so the delayed tap dies with the view.
  QTimer::singleShot(tapDelay_, this, [this] { Q_EMIT tapped(); });
}

}  // namespace quelta

#include "moc_pressed_feedback.cpp"
