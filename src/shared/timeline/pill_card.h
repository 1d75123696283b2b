#pragma once

#include "shared/theme/app_colors.h"

#include <QColor>
#include <QRectF>

#include <optional>

namespace quelta {

// The look of one item on a horizontal timeline: a rounded pill with an icon and a one-line title whose
// content may spill out of a pill too narrow for it, toward the side the layout found room on.
struct TimelinePill {
  static constexpr double iconBox = 24;
  static constexpr double iconSize = 18;
  static constexpr double gap = 8;
  static constexpr double maxTitleWidth = 300;
  static constexpr double paddingX = 8;
  static constexpr double paddingY = 4;
  static constexpr double radius = 20;
  static constexpr double marginY = 0.75;
  static constexpr int tooltipDelayMs = 500;
  static constexpr int colorAnimationMs = 150;

  // The width given to the title for the room available from the content's start edge (none: unbounded);
  // the block layout uses the same rule to decide where a title fits.
  static double titleWidthFor(std::optional<double> available);
  static double contentWidthFor(std::optional<double> available);
  // The content row in the pill's coordinates: inside the horizontal padding, hanging from the left edge
  // (or the right one with alignEnd) and as wide as its content, so it may run out of the pill.
  static QRectF contentRect(double pillWidth, double pillHeight, std::optional<double> maxContentWidth,
                            bool alignEnd);
};

struct TimelinePillColors {
  QColor background;
  QColor border;
  QColor progressFill;
  bool operator==(const TimelinePillColors&) const = default;
};
TimelinePillColors timelinePillColors(const AppColors& colors, const QColor& accent, bool selected,
                                      bool highlighted);

// `top` drawn over `bottom` with source-over compositing.
QColor blendOver(const QColor& top, const QColor& bottom);

}  // namespace quelta
