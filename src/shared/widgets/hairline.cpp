/*
 * Places thin lines and dots on the device pixel grid by scaling logical positions with dpr,
 * rounding, and dividing back. Because dpr is a divisor throughout, it must be greater than zero.
 */
#include "shared/widgets/hairline.h"

#include <cmath>

namespace quelta {

double hairlineWidth(double dpr) {
  return 1.0 / dpr;
}

double snapToPixel(double value, double dpr) {
  return std::round(value * dpr) / dpr;  // std::round rounds halves away from zero
}

double hairlineDotSize(double dpr) {
  // At ratio 1.5 this gives 2 device pixels, or 1.333 logical; a ratio below 0.5 rounds to 0 and
  // is raised to 1.
  long n = std::lround(dpr);
  if (n == 0)
    n = 1;
  return static_cast<double>(n) / dpr;
}

int appendDottedRun(std::vector<QPointF>& points, bool horizontal, double origin, double cross, double dpr,
                    double length) {
  const double dot = hairlineDotSize(dpr);
  int count = 0;
  // The limit keeps the last dot whole within the run: length 9 at ratio 1 gives dots at 0, 4 and
  // 8. A run shorter than one dot adds none.
  for (double g = 0; g <= length - dot; g += kHairlineDotSpacing) {
    // Rounding happens in absolute coordinates, then origin is taken off again: with origin 0.3
    // and ratio 1, g = 4 gives 4.2, which is 4.5 absolute, the centre of a pixel.
    const double along = std::round((g + origin) * dpr) / dpr - origin + dot / 2;
    const double across = cross + dot / 2;
    points.push_back(horizontal ? QPointF(along, across) : QPointF(across, along));
    ++count;
  }
  return count;
}

QList<HairlineEdge> hairlineEdges(QSizeF size, HairlineSides sides, double dpr, bool snap, bool dotted,
                                  QPointF translation) {
  const double t = hairlineWidth(dpr);
  const double dot = hairlineDotSize(dpr);
  const double cross = dotted ? dot : t;
  const double tx = snap ? translation.x() : 0;
  const double ty = snap ? translation.y() : 0;
  // The far boundary p moved down onto the device grid in absolute coordinates.
  const auto snapped = [dpr](double p, double o) { return std::floor((p + o) * dpr) / dpr - o; };

  QList<HairlineEdge> edges;
  const auto add = [&](bool horizontal, double start, bool farSide) {
    HairlineEdge edge;
    edge.horizontal = horizontal;
    edge.band = horizontal ? QRectF(0, start, size.width(), cross) : QRectF(start, 0, cross, size.height());
    if (!dotted)
      edge.band = horizontal ? QRectF(0, start, size.width(), t) : QRectF(start, 0, t, size.height());
    // A dot can be thicker than the line, so on the far side it grows inwards and the outer edges
    // still coincide.
    edge.dotCross = farSide ? start + t - dot : start;
    if (dotted && farSide)
      edge.band = horizontal ? QRectF(0, edge.dotCross, size.width(), dot)
                             : QRectF(edge.dotCross, 0, dot, size.height());
    edges.append(edge);
  };
  if (sides.top)
    add(true, snap ? snapped(t, ty) - t : 0, false);
  if (sides.left)
    add(false, snap ? snapped(t, tx) - t : 0, false);
  // Far sides snap the outer boundary down first, then step back by the thickness: width 10.5 at
  // ratio 1 and no offset starts the band at 9.
  if (sides.right)
    add(false, (snap ? snapped(size.width(), tx) : size.width()) - t, true);
  if (sides.bottom)
    add(true, (snap ? snapped(size.height(), ty) : size.height()) - t, true);
  return edges;
}

}  // namespace quelta
