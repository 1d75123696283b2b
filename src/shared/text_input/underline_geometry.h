#pragma once

#include "shared/text_input/proofread_marks.h"

#include <QList>
#include <QPointF>

#include <optional>
#include <utility>

class QTextDocument;

namespace quelta {

inline constexpr double kUnderlineDotSpacing = 3.4;
inline constexpr double kUnderlineDotRadius = 0.8;
inline constexpr double kUnderlineDotLift = 1.5;

// One line's stretch of an underline: from x1 to x2 at the bottom edge y of the text's line box.
struct Underline {
  double x1 = 0;
  double x2 = 0;
  double y = 0;

  bool operator==(const Underline&) const = default;
};

// The dots of one underline, centred on it: one dot per 3.4 pixels plus one, at least one.
QList<QPointF> underlineDotCenters(const Underline& underline);

// The character ranges that get dots: a mark with the caret inside it or at either end is the word
// being typed and is left alone; ranges are clamped to the text.
QList<std::pair<int, int>> drawnUnderlineRanges(const QList<ProofreadMark>& marks, int textLength,
                                                std::optional<int> caret);

// The underlines of the characters [start, end) in the document's own coordinates, one per laid-out
// line the range touches, from the same line boxes a selection of that range is drawn in.
QList<Underline> documentUnderlines(QTextDocument& document, int start, int end);

// The top-left corner of the caret at a document offset, in the document's own coordinates.
std::optional<QPointF> documentCaretPosition(QTextDocument& document, int position);

// The character whose box holds the point (document coordinates), or -1 when the point lies beside,
// above or below every line's text. Unlike a caret hit test this never rounds to the nearer boundary:
// the right half of a character is still that character.
int documentCharacterAt(QTextDocument& document, QPointF point);

}  // namespace quelta
