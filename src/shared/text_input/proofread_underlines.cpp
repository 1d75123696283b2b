/*
 * Draws rows of dots under the marks of a text field. Setters and signals from the checker, the
 * dictionaries, the switch and the document's layout mostly just request a polish; updatePolish
 * then fetches the marks, measures them on the document's lines and stores them in underlines_,
 * which paint and segments read. When a long text's check is still due, that pass finds no marks,
 * and deferredReady brings another one.
 */
#include "shared/text_input/proofread_underlines.h"

#include "shared/text_input/proofreading_switch.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QQuickTextDocument>
#include <QTextDocument>

namespace quelta {

ProofreadUnderlines::ProofreadUnderlines(QQuickItem* parent)
    : QQuickPaintedItem(parent), checker_(SpellDictionary::instance()) {
  setAntialiasing(true);
  connect(&checker_, &ProofreadChecker::deferredReady, this, [this] { polish(); });
  connect(&SpellDictionary::instance(), &SpellDictionary::changed, this, [this] { polish(); });
  // The dictionaries may not have been requested yet if the switch was off when this item was
  // made.
  connect(&ProofreadingSwitch::instance(), &ProofreadingSwitch::enabledChanged, this, [this] {
    loadDictionariesIfEnabled();
    polish();
  });
  connect(this, &QQuickItem::widthChanged, this, [this] { polish(); });
  connect(this, &QQuickItem::heightChanged, this, [this] { polish(); });
  loadDictionariesIfEnabled();
}

void ProofreadUnderlines::loadDictionariesIfEnabled() {
  if (ProofreadingSwitch::instance().enabled()) {
    // Loading tells the dictionary's listeners when it is done, which draws the underlines.
    SpellDictionary::instance().ensureLoaded();
  }
}

void ProofreadUnderlines::inputChanged() {
  Q_EMIT inputsChanged();
  polish();
}

void ProofreadUnderlines::setField(QQuickItem* field) {
  if (field != field_) {
    field_ = field;
    inputChanged();
  }
}

void ProofreadUnderlines::setDocument(QQuickTextDocument* document) {
  if (document == document_) {
    return;
  }
  // Without this the former document's layout would go on requesting polishes here.
  disconnect(layoutConnection_);
  document_ = document;
  if (document_ && document_->textDocument()) {
    // A relayout (new formats, a new width) moves the text under the dots.
    layoutConnection_ = connect(document_->textDocument()->documentLayout(),
                                &QAbstractTextDocumentLayout::update, this, [this] { polish(); });
  }
  inputChanged();
}

void ProofreadUnderlines::setText(const QString& text) {
  if (text != text_) {
    text_ = text;
    inputChanged();
  }
}

void ProofreadUnderlines::setCaret(int caret) {
  if (caret != caret_) {
    caret_ = caret;
    inputChanged();
  }
}

void ProofreadUnderlines::setContentOrigin(QPointF origin) {
  if (origin != contentOrigin_) {
    contentOrigin_ = origin;
    inputChanged();
  }
}

// Colour does not affect the measured positions, so a repaint is enough and no polish is
// requested.
void ProofreadUnderlines::setColor(const QColor& color) {
  if (color != color_) {
    color_ = color;
    Q_EMIT inputsChanged();
    update();
  }
}

int ProofreadUnderlines::debounceInterval() const {
  return int(checker_.debounce().count());
}

void ProofreadUnderlines::setDebounceInterval(int milliseconds) {
  if (milliseconds != debounceInterval()) {
    checker_.setDebounce(std::chrono::milliseconds(milliseconds));
    Q_EMIT inputsChanged();
  }
}

QVariantList ProofreadUnderlines::segments() const {
  QVariantList list;
  for (const Underline& underline : underlines_) {
    list.append(QRectF(underline.x1, underline.y, underline.x2 - underline.x1, 0));
  }
  return list;
}

// Qt Quick calls this before rendering a frame, once for however many polish() calls came before,
// so changing text and caret together costs one measurement.
void ProofreadUnderlines::updatePolish() {
  QList<Underline> next;
  QTextDocument* document = document_ ? document_->textDocument() : nullptr;
  // When a condition fails, next stays empty, and the comparison below clears the underlines drawn
  // so far.
  if (ProofreadingSwitch::instance().enabled() && document && field_ && field_->width() > 0 && width() > 0) {
    const QList<ProofreadMark> marks = checker_.marksFor(text_);
    const std::optional<int> caret = caret_ >= 0 ? std::optional(caret_) : std::nullopt;
    for (const auto& [start, end] : drawnUnderlineRanges(marks, int(text_.size()), caret)) {
      for (const Underline& inDocument : documentUnderlines(*document, start, end)) {
        // Only the left end is mapped, and the length is added unscaled. With a content origin of
        // (8, 4) and the field at this item's own position, a line from x 10 to 50 is drawn from
        // 18 to 58.
        const QPointF left = field_->mapToItem(this, contentOrigin_ + QPointF(inDocument.x1, inDocument.y));
        next.append({left.x(), left.x() + (inDocument.x2 - inDocument.x1), left.y()});
      }
    }
  }
  // An unchanged result causes neither a repaint nor a signal, so polishing often, as during
  // layout updates, stays cheap.
  if (next != underlines_) {
    underlines_ = std::move(next);
    update();
    Q_EMIT segmentsChanged();
  }
}

// Qt Quick may call this on its render thread, so it works from the stored underlines and colour
// and leaves the document alone.
void ProofreadUnderlines::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(color_);
  for (const Underline& underline : underlines_) {
    for (const QPointF& center : underlineDotCenters(underline)) {
      painter->drawEllipse(center, kUnderlineDotRadius, kUnderlineDotRadius);
    }
  }
}

}  // namespace quelta

#include "moc_proofread_underlines.cpp"
