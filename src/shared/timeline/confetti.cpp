/*
 * Draws each piece's random properties once, then computes its look at any progress from those
 * values alone, so frames may be skipped or asked for in any order.
 */
#include "shared/timeline/confetti.h"

#include <algorithm>
#include <numbers>

namespace quelta {

const std::array<QColor, 6>& confettiPalette() {
  static const std::array<QColor, 6> palette = {QColor(0x10B981u), QColor(0x3B82F6u), QColor(0xF59E0Bu),
                                                QColor(0x8B5CF6u), QColor(0xEF4444u), QColor(0xF97316u)};
  return palette;
}

std::vector<ConfettiParticle> makeConfetti(QPointF origin, const std::function<double()>& uniform) {
  std::vector<ConfettiParticle> out;
  out.reserve(kConfettiCount);
  const auto& palette = confettiPalette();
  for (int i = 0; i < kConfettiCount; ++i) {
    ConfettiParticle p;
    p.x = origin.x();
    p.y = origin.y();
    // Sideways speed lies in [-1, 1) and vertical speed in (-3, -1]; negative y points up, so
    // every piece starts by rising.
    p.vx = (uniform() - 0.5) * 2;
    p.vy = -(uniform() * 2 + 1);
    // A draw of 0.5 gives index 3; the clamp keeps a draw of exactly 1, which would give 6, inside
    // the palette.
    const auto k =
        std::min<std::size_t>(static_cast<std::size_t>(uniform() * palette.size()), palette.size() - 1);
    p.color = palette[k];
    p.size = uniform() * 8 + 4;
    p.rotation = uniform() * 2 * std::numbers::pi;
    p.spin = (uniform() - 0.5) * 4;
    out.push_back(p);
  }
  return out;
}

ConfettiPiece confettiPieceAt(const ConfettiParticle& p, double t, double width, double height) {
  ConfettiPiece piece;
  // Runs from 0.9 at t = 0 to 0 at t = 1, and would turn negative beyond that.
  piece.opacity = (1 - t) * 0.9;
  // The squared term acts as gravity: with vy = -1 a piece is 0.16 of the height above its start
  // at t = 0.8 and 0.15 at t = 1.
  piece.centre = QPointF(p.x * width + p.vx * t * width * 0.3,
                         p.y * height + p.vy * t * height * 0.4 + 0.25 * t * t * height);
  piece.rotation = p.rotation + p.spin * t * 10;
  piece.width = p.size;
  piece.height = 0.6 * p.size;
  return piece;
}

}  // namespace quelta
