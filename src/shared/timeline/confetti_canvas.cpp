/*
 * Throws a set of random confetti particles when the item is constructed and paints them as
 * rotated rectangles. Painting works out each piece from its particle, the current progress and
 * the item's size, so a change of progress only asks for a repaint and leaves the particles alone.
 */
#include "shared/timeline/confetti_canvas.h"

#include <QPainter>

#include <random>

namespace quelta {

namespace {
std::vector<ConfettiParticle> throwPieces(QPointF origin) {
  std::mt19937 engine{std::random_device{}()};
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  return makeConfetti(origin, [&] { return uniform(engine); });
}
}  // namespace

// origin_ is declared before particles_, so its default is already in place when the pieces are
// thrown from it.
ConfettiCanvas::ConfettiCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent), particles_(throwPieces(origin_)) {
  // The burst lies over everything and must let every press reach the views below it.
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  setAcceptTouchEvents(false);
}

void ConfettiCanvas::setOrigin(QPointF origin) {
  if (origin_ == origin)
    return;
  origin_ = origin;
  // Only x and y are overwritten; whatever else a piece got at construction stays.
  for (ConfettiParticle& p : particles_) {
    p.x = origin.x();
    p.y = origin.y();
  }
  Q_EMIT originChanged();
  update();
}

void ConfettiCanvas::setProgress(double progress) {
  if (progress_ == progress)
    return;
  progress_ = progress;
  Q_EMIT progressChanged();
  update();
}

void ConfettiCanvas::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  for (const ConfettiParticle& p : particles_) {
    const ConfettiPiece piece = confettiPieceAt(p, progress_, width(), height());
    QColor c = p.color;
    c.setAlphaF(static_cast<float>(piece.opacity));
    painter->save();
    // Moving to the piece's centre before rotating makes it turn about its own middle.
    painter->translate(piece.centre);
    painter->rotate(qRadiansToDegrees(piece.rotation));
    painter->fillRect(QRectF(-piece.width / 2, -piece.height / 2, piece.width, piece.height), c);
    painter->restore();
  }
}

}  // namespace quelta

#include "moc_confetti_canvas.cpp"
