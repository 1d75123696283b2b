/*
 * Computes the logo's opacity, scale and tilt and the overlay's opacity from one progress number.
 * Each getter cuts its own interval out of the progress with within(), bends it with an easing
 * curve and maps the result to its range. Nothing is stored but the progress, so the values can be
 * read in any order and the animation can jump or run backwards.
 */
#include "app/shell/splash_timeline.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <array>
#include <numbers>

namespace quelta {

namespace {

// The position inside [begin, end], 0 before and 1 after.
double within(double t, double begin, double end) {
  return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

// Like the other curves here, built on first use and then shared, since the getters run again at
// each progress step.
const QEasingCurve& easeOut() {
  static const QEasingCurve curve = cubic(0.0, 0.0, 0.58, 1.0);
  return curve;
}
const QEasingCurve& easeIn() {
  static const QEasingCurve curve = cubic(0.42, 0.0, 1.0, 1.0);
  return curve;
}
const QEasingCurve& easeInOut() {
  static const QEasingCurve curve = cubic(0.42, 0.0, 0.58, 1.0);
  return curve;
}
const QEasingCurve& easeInBack() {
  static const QEasingCurve curve = cubic(0.6, -0.28, 0.735, 0.045);
  return curve;
}
const QEasingCurve& elasticOut() {
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::OutElastic);
    c.setAmplitude(1.0);
    c.setPeriod(0.4);
    return c;
  }();
  return curve;
}

double lerp(double from, double to, double t) {
  return from + (to - from) * t;
}

}  // namespace

void SplashTimeline::setProgress(double progress) {
  // Clamped before the comparison, so writing 1.3 while already at 1 signals nothing.
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress == progress_)
    return;
  progress_ = progress;
  Q_EMIT progressChanged();
}

double SplashTimeline::logoOpacity() const {
  return std::clamp(easeOut().valueForProgress(within(progress_, 0.0, 0.12)), 0.0, 1.0);
}

double SplashTimeline::entryScale() const {
  const double t = within(progress_, 0.0, 0.42);
  // The elastic curve swings past 1 before it settles, so the scale can exceed 1 during the entry.
  return t >= 1.0 ? 1.0 : elasticOut().valueForProgress(t);
}

double SplashTimeline::wiggle() const {
  // Steps of the sequence, each with its share of the interval by weight (1, 2, 2, 1 of 6).
  struct Step {
    double from, to, weight;
  };
  static constexpr std::array<Step, 4> steps = {
      {{0, 0.1, 1}, {0.1, -0.08, 2}, {-0.08, 0.05, 2}, {0.05, 0, 1}}};
  // At progress 0.55 the interval is half done and the symmetric curve also gives 0.5. That is
  // where the second step ends (1/6 + 2/6), so the angle is -0.08 radians, about -4.6 degrees.
  const double t = easeInOut().valueForProgress(within(progress_, 0.44, 0.66));
  double start = 0;
  for (const Step& step : steps) {
    const double end = start + step.weight / 6.0;
    // The last step is taken whatever its computed end, because the summed sixths may round to
    // just under 1.
    if (t <= end || &step == &steps.back())
      return lerp(step.from, step.to, within(t, start, end));
    start = end;
  }
  return 0;
}

double SplashTimeline::exitScale() const {
  // The curve's negative control point takes it below 0 at first, which shrinks the logo slightly
  // under 1 before it grows to 1.25.
  return lerp(1.0, 1.25, easeInBack().valueForProgress(within(progress_, 0.8, 1.0)));
}

double SplashTimeline::overlayOpacity() const {
  return std::clamp(1.0 - easeIn().valueForProgress(within(progress_, 0.82, 1.0)), 0.0, 1.0);
}

double SplashTimeline::wiggleDegrees() const {
  return wiggle() * 180.0 / std::numbers::pi;
}

}  // namespace quelta

#include "moc_splash_timeline.cpp"
