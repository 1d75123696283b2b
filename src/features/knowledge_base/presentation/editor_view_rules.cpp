/*
 * Turns block types, marks, raw selections and scroll numbers into what the editor's view shows,
 * keeping no state of its own. For formatting, a raw selection becomes logical offsets, these are
 * tested against the block's marks, and a link answer yields a new set of marks. The slash menu's
 * two functions share a state owned by the caller: a text change sets its query, and keys then
 * move its highlight or close it.
 */
#include "features/knowledge_base/presentation/editor_view_rules.h"

#include "features/knowledge_base/models/text_mark_ops.h"

#include <Qt>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

QString editorHeaderTitle(const QString& title, bool russian) {
  if (!title.isEmpty()) {
    return title;
  }
  return russian ? u"Новая запись"_s : u"New entry"_s;
}

QString editorTabTitle(const QString& title, bool russian) {
  const QString trimmed = title.trimmed();
  if (!trimmed.isEmpty()) {
    return trimmed;
  }
  return russian ? u"Без названия"_s : u"Untitled"_s;
}

bool editorUsesGrayDark(bool appDark, bool blackVariant, bool grayEditorBackground) {
  return appDark && blackVariant && grayEditorBackground;
}

// Heading sizes are steps over the body size, so heading 1 is 24 normally and 27 when compact.
// Types without a case keep weight 400 and upright text, and `checked` matters for checkboxes
// only.
TextBlockLook textBlockLook(TextBlockType type, bool checked, bool compact) {
  const double base = compact ? 17 : 14;
  TextBlockLook look;
  look.fontSize = base;
  switch (type) {
    case TextBlockType::heading1:
      look.fontSize = base + 10;
      look.weight = 600;
      break;
    case TextBlockType::heading2:
      look.fontSize = base + 6;
      look.weight = 600;
      break;
    case TextBlockType::heading3:
      look.fontSize = base + 3;
      look.weight = 500;
      break;
    case TextBlockType::quote:
      look.italic = true;
      break;
    case TextBlockType::checkbox:
      look.struckThrough = checked;
      break;
    default:
      break;
  }
  return look;
}

QString textBlockHint(TextBlockType type, bool russian) {
  switch (type) {
    case TextBlockType::paragraph:
      return russian ? u"Начните писать или введите \"/\" для команд..."_s
                     : u"Start writing or enter \"/\" for commands..."_s;
    case TextBlockType::heading1:
      return russian ? u"Заголовок 1"_s : u"Heading 1"_s;
    case TextBlockType::heading2:
      return russian ? u"Заголовок 2"_s : u"Heading 2"_s;
    case TextBlockType::heading3:
      return russian ? u"Заголовок 3"_s : u"Heading 3"_s;
    case TextBlockType::bulletList:
    case TextBlockType::numberedList:
      return russian ? u"Элемент списка"_s : u"List item"_s;
    case TextBlockType::checkbox:
      return russian ? u"Задача"_s : u"Task"_s;
    case TextBlockType::quote:
      return russian ? u"Цитата"_s : u"Quote"_s;
  }
  return {};
}

double dividerBoxHeight(bool compact) {
  // The factors 17 and 14 are the body sizes of textBlockLook(), so both places must change
  // together. The result is 10.5 normally and 12.75 when compact.
  return (compact ? 17.0 : 14.0) * 1.5 / 2;
}

CalloutLook calloutLook(CalloutVariant variant, bool russian) {
  switch (variant) {
    case CalloutVariant::info:
      return {u"\U0001F4A1"_s, russian ? u"Информация..."_s : u"Info..."_s};
    case CalloutVariant::warning:
      // The trailing U+FE0F asks for the colour emoji form; the sign alone may be drawn as a plain
      // text symbol.
      return {u"\u26A0\uFE0F"_s, russian ? u"Внимание..."_s : u"Warning..."_s};
    case CalloutVariant::success:
      return {u"\u2705"_s, russian ? u"Успех..."_s : u"Success..."_s};
    case CalloutVariant::error:
      return {u"\u274C"_s, russian ? u"Ошибка..."_s : u"Error..."_s};
  }
  return {};
}

std::optional<std::pair<int, int>> logicalSelection(const TextEditingValue& raw, int logicalLength) {
  if (!raw.selectionValid() || raw.selectionCollapsed()) {
    return std::nullopt;
  }
  // Raw offsets count the sentinel, so raw 1 is logical 0. A raw selection of 0 to 4 gives 0 to 3
  // in a text of at least three characters.
  const int start = std::clamp(raw.selectionStart() - 1, 0, logicalLength);
  const int end = std::clamp(raw.selectionEnd() - 1, 0, logicalLength);
  // A selection that held just the sentinel, raw 0 to 1, is empty once clamped.
  if (start >= end) {
    return std::nullopt;
  }
  return std::pair{start, end};
}

FormattingState formattingState(const TextMarks& marks, int start, int end) {
  FormattingState state;
  state.bold = TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::bold);
  state.italic = TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::italic);
  state.strikethrough = TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::strikethrough);
  state.underline = TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::underline);
  state.code = TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::code);
  state.link = TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::link);
  return state;
}

QString normalizeUrl(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(u"http://"_s) || trimmed.startsWith(u"https://"_s)) {
    return trimmed;
  }
  return u"https://"_s + trimmed;
}

QString currentLinkTarget(const TextMarks& marks, int start, int end) {
  for (const TextMark& mark : marks) {
    // One mark has to span the range alone: two links that meet inside the selection give no
    // target.
    if (mark.type == TextMarkType::link && mark.href && mark.start <= start && mark.end >= end) {
      return *mark.href;
    }
  }
  return {};
}

TextMarks applyLinkAnswer(const TextMarks& marks, int start, int end, const std::optional<QString>& answer) {
  if (!answer) {
    return marks;
  }
  if (!answer->isEmpty()) {
    return TextMarkOps::toggle(marks, start, end, TextMarkType::link, normalizeUrl(*answer));
  }
  // Toggling a range that is not fully linked would add a link mark, here one without a target, so
  // such marks are returned as they were.
  if (!TextMarkOps::isRangeMarked(marks, start, end, TextMarkType::link)) {
    return marks;
  }
  return TextMarkOps::toggle(marks, start, end, TextMarkType::link);
}

SlashTextChange slashTextChanged(SlashMenuState& state, const QString& logicalText) {
  if (logicalText.startsWith(u'/') && !logicalText.contains(u'\n')) {
    const QString query = logicalText.mid(1);
    // A mere caret move reports the same text again; returning here keeps the highlight where the
    // arrows put it.
    if (state.visible && state.query == query) {
      return SlashTextChange::none;
    }
    state = {true, query, 0};
    return SlashTextChange::shown;
  }
  if (state.visible) {
    state = {};
    return SlashTextChange::hidden;
  }
  return SlashTextChange::none;
}

SlashKey slashMenuKey(SlashMenuState& state, int key, int count) {
  if (key == Qt::Key_Escape) {
    // The query stays, so that the next change of the text shows the menu again.
    state.visible = false;
    state.highlighted = 0;
    return SlashKey::handled;
  }
  // The cases below need at least one command: the remainder would divide by zero and the clamp
  // would get an upper bound of -1.
  if (count <= 0) {
    return SlashKey::notHandled;
  }
  switch (key) {
    case Qt::Key_Down:
      state.highlighted = (state.highlighted + 1) % count;
      return SlashKey::handled;
    case Qt::Key_Up:
      // Adding `count` first keeps the remainder from going negative: with 5 commands, Up from 0
      // gives 4.
      state.highlighted = (state.highlighted + count - 1) % count;
      return SlashKey::handled;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      // Brings the highlight back into the list before the caller uses it as an index.
      state.highlighted = std::clamp(state.highlighted, 0, count - 1);
      return SlashKey::activate;
    default:
      return SlashKey::notHandled;
  }
}

double revealedContentY(const RevealRequest& request) {
  const double room = request.viewHeight - request.topInset - request.bottomInset;
  double contentY = request.contentY;
  // The bottom edge is handled first and the top edge second, so the top wins when the span is too
  // tall. With a room of 500 and no top inset, a span from 100 to 900 first gives 400, then 100.
  if (request.spanBottom > contentY + request.topInset + room) {
    contentY = request.spanBottom - room - request.topInset;
  }
  if (request.spanTop < contentY + request.topInset) {
    contentY = request.spanTop - request.topInset;
  }
  // std::clamp needs ordered bounds. If the maximum lies below the minimum, the scroll stays at
  // the minimum.
  const double maxContentY = std::max(request.minContentY, request.maxContentY);
  return std::clamp(contentY, request.minContentY, maxContentY);
}

}  // namespace quelta
