/*
 * Passes QML's calls on to the free view functions, turning widths into size classes and plain
 * milliseconds into chrono durations on the way.
 */
#include "shared/widgets/view_utils_qml.h"

#include <QQuickWindow>

namespace quelta {

void ViewUtils::setUiScale(double scale) {
  // The negated comparison refuses NaN along with zero and negative scales. An equal scale returns
  // before the signal, so bindings on it do not run again.
  if (!(scale > 0) || scale == uiScale_)
    return;
  uiScale_ = scale;
  Q_EMIT uiScaleChanged();
}

ViewUtils::SizeClass ViewUtils::sizeClass(double width) const {
  return static_cast<SizeClass>(sizeClassFor(width));
}

QVariant ViewUtils::responsive(double width, const QVariant& compact, const QVariant& other) const {
  return quelta::responsive(sizeClassFor(width), compact, other);
}

QVariant ViewUtils::responsive(double width, const QVariant& compact, const QVariant& other,
                               const QVariant& medium) const {
  // Wrapped in a filled optional, so even an invalid `medium` is returned on medium windows
  // instead of `other`.
  return quelta::responsive(sizeClassFor(width), compact, other, std::optional<QVariant>(medium));
}

Countdown ViewUtils::undoCountdown(int elapsedMs, int durationMs) const {
  return quelta::undoCountdown(std::chrono::milliseconds(elapsedMs), std::chrono::milliseconds(durationMs));
}

QQuickItem* ViewUtils::overlayFor(QQuickItem* item) const {
  if (!item || !item->window())
    return nullptr;
  return item->window()->contentItem();
}

}  // namespace quelta

#include "moc_view_utils_qml.cpp"
