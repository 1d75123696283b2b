#pragma once

#include <QColor>
#include <QPointF>

#include <array>
#include <functional>
#include <vector>

namespace quelta {

// A short burst of paper pieces thrown from a point (fractions of the layer's size), falling back as if
// by gravity, fading out over the run. Pure geometry; the layer that draws it owns the clock.
struct ConfettiParticle {
  double x = 0.5;
  double y = 0.5;
  double vx = 0;  // fractions of the width per unit of progress (× 0.3 when drawn)
  double vy = 0;  // fractions of the height per unit of progress (× 0.4 when drawn)
  QColor color;
  double size = 4;
  double rotation = 0;
  double spin = 0;  // radians per unit of progress (× 10 when drawn)
};

inline constexpr int kConfettiCount = 30;
inline constexpr int kConfettiDurationMs = 800;
const std::array<QColor, 6>& confettiPalette();

// `uniform` returns draws in [0, 1); each particle takes, in order, vx, vy, colour, size, rotation, spin.
std::vector<ConfettiParticle> makeConfetti(QPointF origin, const std::function<double()>& uniform);

// One piece as drawn at progress t on a layer of the given size.
struct ConfettiPiece {
  QPointF centre;
  double rotation = 0;
  double opacity = 0;
  double width = 0;
  double height = 0;
};
ConfettiPiece confettiPieceAt(const ConfettiParticle& p, double t, double width, double height);

}  // namespace quelta
