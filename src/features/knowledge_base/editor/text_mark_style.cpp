/*
 * Turns a set of text marks into a character format by copying the given style and overriding just
 * the properties the marks touch, so the order of the marks does not matter.
 */
#include "features/knowledge_base/editor/text_mark_style.h"

#include <QColor>
#include <QFont>

namespace quelta {

using namespace Qt::StringLiterals;

QTextCharFormat TextMarkStyle::apply(const QTextCharFormat& style, const QList<TextMarkType>& kinds) {
  QTextCharFormat format = style;
  const bool link = kinds.contains(TextMarkType::link);
  const bool underline = link || kinds.contains(TextMarkType::underline);
  const bool strikethrough = kinds.contains(TextMarkType::strikethrough);
  if (kinds.contains(TextMarkType::bold)) {
    format.setFontWeight(QFont::Bold);
  }
  if (kinds.contains(TextMarkType::italic)) {
    format.setFontItalic(true);
  }
  if (kinds.contains(TextMarkType::code)) {
    format.setFontFamilies(QStringList{u"monospace"_s});
    format.setBackground(QColor::fromRgba(0x14FFFFFF));
  }
  if (link) {
    format.setForeground(QColor::fromRgba(0xFF4F8CFF));
  }
  // Both flags are written together, so a strikethrough alone also clears an underline of the
  // style; with neither, the style's decorations stay.
  if (underline || strikethrough) {
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strikethrough);
  }
  return format;
}

}  // namespace quelta
