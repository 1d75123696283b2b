#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace quelta {

// Lines one device pixel thick at any pixel ratio. Lengths are logical pixels; dpr is the effective ratio.
double hairlineWidth(double dpr);
// round(value × dpr) / dpr, halves away from zero.
double snapToPixel(double value, double dpr);
// A whole number of device pixels, at least one.
double hairlineDotSize(double dpr);

inline constexpr double kHairlineAlphaSubtle = 0.325;
inline constexpr double kHairlineDotSpacing = 4;
// Alphas of the separator colour for a divider without a colour of its own.
inline constexpr double kHairlineDividerAlphaDotted = 0.52;
inline constexpr double kHairlineDividerAlphaSolid = 0.39;

// The centres of the dots of one dotted run, appended to `points`; returns how many dots.
// origin is the run's absolute offset along its axis, so dots land on the device grid wherever the run sits.
int appendDottedRun(std::vector<QPointF>& points, bool horizontal, double origin, double cross, double dpr,
                    double length);

struct HairlineSides {
  bool top = false;
  bool left = false;
  bool right = false;
  bool bottom = false;
};

// One side's band: the rectangle a solid line fills, and for a dotted line the cross position of its dots.
struct HairlineEdge {
  bool horizontal = true;
  QRectF band;
  double dotCross = 0;
  bool operator==(const HairlineEdge&) const = default;
};

// The sides of a box of the given size, in the order top, left, right, bottom. With snap, (tx, ty) is the
// box's absolute position and the bands are moved onto whole device pixels, staying inside the box.
QList<HairlineEdge> hairlineEdges(QSizeF size, HairlineSides sides, double dpr, bool snap, bool dotted,
                                  QPointF translation);

}  // namespace quelta
