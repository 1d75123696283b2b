/*
 * Draws a timeline's grid lines and hour labels for the part of the strip in view. A setter stores
 * its input, emits inputsChanged and requests a repaint, which a contentX change may skip; paint()
 * then asks the layout functions for the lines or label slots at the current offset, draws them
 * and ends in finishPaint(). The geometry buffers and the label cache are function-local statics
 * shared between instances without a lock, so paints have to run one at a time.
 */
#include "shared/timeline/timeline_painters.h"

#include "shared/timeline/timeline_layers.h"
#include "shared/widgets/hairline.h"

#include <QPainter>
#include <QQuickWindow>
#include <QStaticText>

#include <array>

namespace quelta {

namespace {

// Reused by every grid repaint: it only grows, so scrolling allocates nothing once it is large enough.
VerticalLines& lineBuffer() {
  static VerticalLines buffer;
  return buffer;
}

std::vector<HourLabelSlot>& slotBuffer() {
  static std::vector<HourLabelSlot> buffer;
  return buffer;
}

// The 24 laid-out labels for one set of texts, colours and font; rebuilt only when one of them changes.
struct LabelCache {
  QStringList texts;
  QColor major;
  QColor minor;
  QString family;
  std::array<QStaticText, 24> labels;
  std::array<QFont, 24> fonts;
};

// Holds a single set: a call with other inputs overwrites it in place, so use the returned
// reference before the next call.
const LabelCache& labelsFor(const QStringList& texts, const QColor& major, const QColor& minor,
                            const QString& family) {
  static LabelCache cache;
  // Without this flag, a first call whose inputs equal the default-constructed fields would match
  // and return empty labels.
  static bool filled = false;
  if (filled && cache.texts == texts && cache.major == major && cache.minor == minor &&
      cache.family == family)
    return cache;
  cache.texts = texts;
  cache.major = major;
  cache.minor = minor;
  cache.family = family;
  for (int i = 0; i < 24; ++i) {
    QFont font(family);
    font.setPixelSize(11);
    font.setWeight(isMajorHour(i) ? QFont::DemiBold : QFont::Normal);
    cache.fonts[static_cast<std::size_t>(i)] = font;
    // Hours beyond the end of texts fall back to the pinned label: with 10 texts, hours 10 to 23
    // do.
    QStaticText text(i < texts.size() ? texts[i] : pinnedHourLabel(i));
    // Keeps Qt from detecting markup in a host's label and rendering it as rich text.
    text.setTextFormat(Qt::PlainText);
    // Lays the text out with the font that paint() later sets; drawing with another font would
    // force a new layout.
    text.prepare(QTransform(), font);
    cache.labels[static_cast<std::size_t>(i)] = text;
  }
  filled = true;
  return cache;
}

}  // namespace

TimelineViewportPainter::TimelineViewportPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
}

double TimelineViewportPainter::effectiveDpr() const {
  if (dpr_ > 0)
    return dpr_;
  return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

void TimelineViewportPainter::setContentX(double v) {
  if (contentX_ == v)
    return;
  const double from = contentX_;
  contentX_ = v;
  Q_EMIT inputsChanged();
  // Bindings have already heard of the move; only the repaint depends on whether both offsets give
  // the same picture.
  if (!drawsAlikeAt(from, v, width(), daysBefore_, daysAfter_))
    update();
}

// The counters change before the signal, so a handler of painted reads this paint's values.
void TimelineViewportPainter::finishPaint(int drawn) {
  ++paintCount_;
  drawnCount_ = drawn;
  Q_EMIT painted();
}

void TimelineViewportPainter::itemChange(ItemChange change, const ItemChangeData& data) {
  // Geometry is computed for one pixel ratio, and neither a new ratio nor a new window passes
  // through a setter that would request the repaint.
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
    update();
  QQuickPaintedItem::itemChange(change, data);
}

void TimelineGridLines::paint(QPainter* painter) {
  const double pr = effectiveDpr();
  VerticalLines& lines = lineBuffer();
  verticalLines(lines, contentX(), daysBefore(), daysAfter(), size(), pr);
  painter->setRenderHint(QPainter::Antialiasing, false);
  for (const QRectF& r : lines.dayLines)
    painter->fillRect(r, dayLineColor_);
  if (!lines.dots.empty()) {
    QPen pen(dotColor_);
    pen.setWidthF(lines.dotSize);
    // With a square cap each point becomes a filled square dotSize wide, centred on the point.
    pen.setCapStyle(Qt::SquareCap);
    painter->setPen(pen);
    painter->drawPoints(lines.dots.data(), static_cast<int>(lines.dots.size()));
  }
  finishPaint(static_cast<int>(lines.dayLines.size() + lines.dots.size()));
}

void TimelineHourLabels::paint(QPainter* painter) {
  const double pr = effectiveDpr();
  if (background_.alpha() > 0)
    painter->fillRect(QRectF(QPointF(0, 0), size()), background_);
  const LabelCache& cache = labelsFor(labels_, majorColor_, minorColor_, fontFamily_);
  std::vector<HourLabelSlot>& slots = slotBuffer();
  visibleHourLabels(slots, contentX(), width(), daysBefore(), daysAfter());
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  for (const HourLabelSlot& slot : slots) {
    const auto i = static_cast<std::size_t>(slot.hour);
    const QStaticText& text = cache.labels[i];
    const QSizeF s = text.size();
    painter->setFont(cache.fonts[i]);
    painter->setPen(isMajorHour(slot.hour) ? majorColor_ : minorColor_);
    painter->drawStaticText(QPointF(slot.x - s.width() / 2, (height() - s.height()) / 2), text);
  }
  if (hairlineColor_.alpha() > 0) {
    const double w = hairlineWidth(pr);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The top edge is snapped to a device pixel: at height 25 and ratio 1.25 the line is 0.8 thick
    // and its top moves from 24.2 to 24.
    painter->fillRect(QRectF(0, snapToPixel(height() - w, pr), width(), w), hairlineColor_);
  }
  finishPaint(static_cast<int>(slots.size()));
}

}  // namespace quelta

#include "moc_timeline_painters.cpp"
