/*
 * Finds where the dots under proofread text go, and maps between character offsets and points of a
 * QTextDocument. The drawing helpers feed one another through the caller: drawnUnderlineRanges
 * picks character ranges, documentUnderlines cuts a range into stretches by laid-out line, and
 * underlineDotCenters spreads dots along a stretch. Offsets count the separator at the end of a
 * block as one character, while line and cursor calls take offsets relative to their block, hence
 * the repeated subtraction of block.position().
 */
#include "shared/text_input/underline_geometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quelta {

// A width of 10 holds floor(10 / 3.4) = 2 whole gaps, so there are three dots, and the spare 10 -
// 6.8 = 3.2 is split between both ends: the dots sit 1.6, 5.0 and 8.4 to the right of x1.
QList<QPointF> underlineDotCenters(const Underline& underline) {
  const double width = underline.x2 - underline.x1;
  const int n = int(std::floor(width / kUnderlineDotSpacing));
  const int count = std::max(n + 1, 1);
  // The gaps actually used. A width under one spacing gives none and puts the single dot in the
  // middle; a negative width makes n negative, which must not reach the offset below.
  const int m = n >= 1 ? n : 0;
  const double first = underline.x1 + (width - m * kUnderlineDotSpacing) / 2;
  QList<QPointF> centers;
  centers.reserve(count);
  for (int i = 0; i < count; ++i) {
    centers.append({first + i * kUnderlineDotSpacing, underline.y - kUnderlineDotLift});
  }
  return centers;
}

// The caret is compared with start and end, but the range returned comes from drawStart and
// drawEnd, so the two pairs must not be mixed up.
QList<std::pair<int, int>> drawnUnderlineRanges(const QList<ProofreadMark>& marks, int textLength,
                                                std::optional<int> caret) {
  QList<std::pair<int, int>> ranges;
  for (const ProofreadMark& mark : marks) {
    if (caret && mark.start <= *caret && *caret <= mark.end) {
      continue;
    }
    const int start = std::clamp(mark.drawStart, 0, textLength);
    const int end = std::clamp(mark.drawEnd, 0, textLength);
    // A mark lying past the text clamps to nothing, as 12 to 15 in a text of 10 becomes 10 to 10,
    // and is dropped.
    if (start < end) {
      ranges.append({start, end});
    }
  }
  return ranges;
}

// Each turn of the loop handles the part of the range on one line and then moves on by at least
// one character, so it ends even on empty blocks. When a position has no laid-out line, the
// stretches gathered so far are returned.
QList<Underline> documentUnderlines(QTextDocument& document, int start, int end) {
  QList<Underline> underlines;
  int position = start;
  while (position < end) {
    const QTextBlock block = document.findBlock(position);
    // The document lays blocks out on demand; asking for the block's box makes sure it has lines.
    document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0) {
      break;
    }
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid()) {
      break;
    }
    const int lineEnd = block.position() + line.textStart() + line.textLength();
    const int segmentEnd = std::min(end, lineEnd);
    if (segmentEnd > position) {
      const QPointF origin = layout->position();
      const double x1 = line.cursorToX(inBlock);
      const double x2 = line.cursorToX(segmentEnd - block.position());
      // In right-to-left text the later offset lies further left, so the two positions are ordered
      // to keep x1 at or below x2.
      underlines.append({origin.x() + std::min(x1, x2), origin.x() + std::max(x1, x2),
                         origin.y() + line.y() + line.height()});
    }
    // A line ends where the next one starts; the block's closing separator belongs to no line.
    position = std::max(segmentEnd, position + 1);
    // length() counts the separator, so this is the separator's own offset. With blocks "ab" and
    // "cd" and the range 0 to 5, the first stretch ends at 2, which is blockEnd, and the walk
    // resumes at 3, the "c".
    const int blockEnd = block.position() + block.length() - 1;
    if (position >= blockEnd && position < end) {
      position = blockEnd + 1;
    }
  }
  return underlines;
}

std::optional<QPointF> documentCaretPosition(QTextDocument& document, int position) {
  const QTextBlock block = document.findBlock(position);
  if (!block.isValid()) {
    return std::nullopt;
  }
  document.documentLayout()->blockBoundingRect(block);
  const QTextLayout* layout = block.layout();
  const QTextLine line = layout ? layout->lineForTextPosition(position - block.position()) : QTextLine();
  if (!line.isValid()) {
    return std::nullopt;
  }
  return layout->position() + QPointF(line.cursorToX(position - block.position()), line.y());
}

int documentCharacterAt(QTextDocument& document, QPointF point) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout) {
      continue;
    }
    const QPointF origin = layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const double top = origin.y() + line.y();
      // The top edge belongs to the line and the bottom edge does not, so a point on the edge
      // shared by two lines counts for the lower one.
      if (point.y() < top || point.y() >= top + line.height()) {
        continue;
      }
      const double x = point.x() - origin.x();
      const int start = line.textStart();
      const int end = start + line.textLength();
      // Either edge may be the left one: right-to-left runs count backwards.
      const auto holds = [&line, x](int at) {
        const double a = line.cursorToX(at);
        const double b = line.cursorToX(at + 1);
        return std::min(a, b) <= x && x < std::max(a, b);
      };
      // The character is next to the nearest boundary, except where the text changes direction there.
      const int nearest = line.xToCursor(x);
      // xToCursor rounds to the closer boundary: on the right half of character 4 it gives 5, so
      // nearest - 1 is the hit, and on the left half it gives 4 itself.
      for (const int at : {nearest - 1, nearest}) {
        if (at >= start && at < end && holds(at)) {
          return block.position() + at;
        }
      }
      // Where the direction changes, the character under the point need not have an offset next to
      // that boundary, so the whole line is searched.
      for (int at = start; at < end; ++at) {
        if (holds(at)) {
          return block.position() + at;
        }
      }
      // The height already settled on this line, so a point beside its text is a miss and no
      // further line is tried.
      return -1;
    }
  }
  return -1;
}

}  // namespace quelta
