/*
 * Decides whether outside text replaces a field's text, cuts edits to a length limit and maps a
 * point to a caret offset. The three functions share no state and do not call each other. Lengths
 * and offsets count the UTF-16 units of QString, so a character outside the basic plane takes two.
 */
#include "features/knowledge_base/database/db_editable_text_rules.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace quelta::DbEditableTextRules {

OwnerText ownerText(const QString& newText, const QString& fieldText, bool focused,
                    const std::optional<QString>& lastPublished) {
  if (newText == fieldText) {
    return OwnerText::keep;
  }
  // The field may already be ahead of the echo: with "ab" published and "abc" typed since, an
  // arriving "ab" must not take the c away.
  if (focused && lastPublished && newText == *lastPublished) {
    return OwnerText::keep;
  }
  return OwnerText::takeOver;
}

TextEditingValue limitLength(const TextEditingValue& old, const TextEditingValue& edited,
                             std::optional<int> maxLength) {
  if (!maxLength || *maxLength < 0 || edited.text.size() <= *maxLength) {
    return edited;
  }
  // A selection passes this check because its replacement may still fit in part: with a limit of
  // 5, pasting "xyz" over the "cd" of "abcde" gives "abxyze", cut below to "abxyz".
  if (old.text.size() >= *maxLength && old.selectionCollapsed()) {
    return old;
  }
  TextEditingValue cut = edited;
  cut.text = edited.text.left(*maxLength);
  // A cut must not split a surrogate pair.
  if (!cut.text.isEmpty() && cut.text.back().isHighSurrogate()) {
    cut.text.chop(1);
  }
  const int length = int(cut.text.size());
  // The caret and selection may lie in the removed tail, so they are pulled back to the new end;
  // the composing range is reset for the same reason.
  cut.selectionBase = std::min(cut.selectionBase, length);
  cut.selectionExtent = std::min(cut.selectionExtent, length);
  cut.composingStart = cut.composingEnd = -1;
  return cut;
}

int textOffsetAt(const QString& text, const QFont& font, Qt::Alignment alignment, double width,
                 double lineHeight, int maxLines, QPointF point) {
  if (text.isEmpty()) {
    return 0;
  }
  // Written as a negation so that a NaN width leaves here too.
  if (!(width > 0)) {
    return int(text.size());
  }
  QTextLayout layout(text, font);
  QTextOption option(alignment);
  option.setWrapMode(maxLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      break;
    }
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += lineHeight > 0 ? lineHeight : line.height();
    if (maxLines > 0 && layout.lineCount() >= maxLines) {
      break;
    }
  }
  layout.endLayout();
  const int lines = layout.lineCount();
  if (lines == 0) {
    return int(text.size());
  }
  const double step = lineHeight > 0 ? lineHeight : layout.lineAt(0).height();
  const int index = std::clamp(int(std::floor(point.y() / step)), 0, lines - 1);
  const QTextLine line = layout.lineAt(index);
  int offset = line.xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
  // A tap right of a wrapped line's end lands before the space the line broke at, not after it.
  const int lineEnd = line.textStart() + line.textLength();
  // If "ab cd" breaks after the space, the first line spans offsets 0 to 3, and 3 is also where
  // the second line starts; going back to 2 keeps the caret on the tapped line. The last line has
  // no such double meaning.
  if (index < lines - 1 && offset >= lineEnd && lineEnd > line.textStart() &&
      text.at(lineEnd - 1).isSpace()) {
    offset = lineEnd - 1;
  }
  return std::clamp(offset, 0, int(text.size()));
}

}  // namespace quelta::DbEditableTextRules
