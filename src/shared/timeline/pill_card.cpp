/*
 * Works out where a pill's content sits and which colours it wears. The room available gives the
 * title width, that gives the content width, and the content rectangle is placed from it and the
 * pill's size.
 */
#include "shared/timeline/pill_card.h"

#include "shared/timeline/timeline_metrics.h"

#include <limits>

namespace quelta {

double TimelinePill::titleWidthFor(std::optional<double> available) {
  const double room = available.value_or(std::numeric_limits<double>::infinity());
  // Room of 100 leaves 100 - 24 - 8 = 68 for the title; unbounded room gives the cap of 300.
  return clampToLower(room - iconBox - gap, 0, maxTitleWidth);
}

double TimelinePill::contentWidthFor(std::optional<double> available) {
  const double title = titleWidthFor(available);
  // Without a title the gap goes too, leaving the icon box alone.
  return iconBox + (title > 0 ? gap + title : 0);
}

QRectF TimelinePill::contentRect(double pillWidth, double pillHeight, std::optional<double> maxContentWidth,
                                 bool alignEnd) {
  const double width = contentWidthFor(maxContentWidth);
  const double innerHeight = std::max(pillHeight - 2 * paddingY, 0.0);
  // A pill narrower than its padding has no inner width: the row then hangs from the inner start edge.
  const double innerRight = std::max(pillWidth - paddingX, paddingX);
  // With alignEnd the right end is fixed, so wide content starts left of the pill: 100 px of
  // content in a 60 px pill starts at 52 - 100 = -48.
  const double left = alignEnd ? innerRight - width : paddingX;
  return {left, paddingY, width, innerHeight};
}

QColor blendOver(const QColor& top, const QColor& bottom) {
  const double ta = top.alphaF();
  const double ba = bottom.alphaF();
  const double a = ta + ba * (1 - ta);
  // Two fully transparent colours would otherwise divide by zero below.
  if (a <= 0)
    return QColor(0, 0, 0, 0);
  // Channels are weighted by alpha: a top of alpha 0.2 over an opaque bottom gives 0.2 of its
  // value plus 0.8 of the bottom's.
  auto channel = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / a; };
  return QColor::fromRgbF(static_cast<float>(channel(top.redF(), bottom.redF())),
                          static_cast<float>(channel(top.greenF(), bottom.greenF())),
                          static_cast<float>(channel(top.blueF(), bottom.blueF())), static_cast<float>(a));
}

TimelinePillColors timelinePillColors(const AppColors& colors, const QColor& accent, bool selected,
                                      bool highlighted) {
  TimelinePillColors out;
  out.background = selected || highlighted ? blendOver(faded(accent, FadeLevel::faint), colors.raisedSurface)
                                           : colors.raisedSurface;
  // Selection is tested first, so a pill both selected and highlighted gets the strong border.
  out.border = selected      ? faded(accent, FadeLevel::strong)
               : highlighted ? faded(accent, FadeLevel::soft)
                             : faded(colors.border, FadeLevel::half);
  out.progressFill = faded(accent, FadeLevel::tint);
  return out;
}

}  // namespace quelta
