#pragma once

#include "shared/theme/app_colors.h"

#include <QImage>
#include <QSizeF>

namespace quelta {

// The look of a resize grip as one picture: a raised rounded handle with a soft shadow and a bar in its
// middle. A timeline that shows many grips draws this picture for each instead of a few items per grip.
struct TimelineGripLookImage {
  static constexpr double radius = 5;
  static constexpr double shadowBlur = 6;
  static constexpr double shadowOffsetY = 2;
  static constexpr double shadowAlpha = 0.12;
  // Room around the handle for its shadow, on every side.
  static constexpr double margin = 6;

  // The handle of `size` drawn `margin` in from every edge of the picture, at `dpr` device pixels per
  // pixel, in the theme's `colors`.
  static QImage paint(QSizeF size, double dpr, const AppColors& colors);
};

}  // namespace quelta
