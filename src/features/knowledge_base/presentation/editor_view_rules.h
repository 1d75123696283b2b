#pragma once

#include "features/knowledge_base/models/editor_block.h"
#include "features/knowledge_base/models/text_mark.h"
#include "shared/text_input/text_editing_value.h"

#include <QString>

#include <optional>
#include <utility>

namespace quelta {

// --- Page and headers.

// The header's title: an empty title (not trimmed) reads "New entry".
QString editorHeaderTitle(const QString& title, bool russian);
// The tab's title: the trimmed title, "Untitled" when nothing is left.
QString editorTabTitle(const QString& title, bool russian);
// Whether the page is drawn in the gray dark theme: the app is dark in its black variant and the user
// asked for a gray editor background.
bool editorUsesGrayDark(bool appDark, bool blackVariant, bool grayEditorBackground);

// --- Text blocks.

struct TextBlockLook {
  double fontSize = 14;
  int weight = 400;
  bool italic = false;
  bool struckThrough = false;
};
TextBlockLook textBlockLook(TextBlockType type, bool checked, bool compact);
// The placeholder of an empty block.
QString textBlockHint(TextBlockType type, bool russian);
// Half a paragraph line: the divider's box.
double dividerBoxHeight(bool compact);

struct CalloutLook {
  QString emoji;
  QString hint;
};
CalloutLook calloutLook(CalloutVariant variant, bool russian);

// --- Formatting toolbar and links.

// The selection of a block controller's raw value (sentinel in front) in logical offsets; none while it
// is collapsed or invalid.
std::optional<std::pair<int, int>> logicalSelection(const TextEditingValue& raw, int logicalLength);

// Which marks cover the whole selection: bold, italic, strikethrough, underline, code, link.
struct FormattingState {
  bool bold = false;
  bool italic = false;
  bool strikethrough = false;
  bool underline = false;
  bool code = false;
  bool link = false;

  bool operator==(const FormattingState&) const = default;
};
FormattingState formattingState(const TextMarks& marks, int start, int end);

// A typed address gets "https://" unless it names http or https itself.
QString normalizeUrl(const QString& text);
// The target of the first link with a target that covers the whole selection; empty when none does.
QString currentLinkTarget(const TextMarks& marks, int start, int end);
// The marks after the link dialog answered: none leaves them; an address links the selection to it; an
// empty answer only takes link marks off a selection they cover (a link without a target is never added).
TextMarks applyLinkAnswer(const TextMarks& marks, int start, int end, const std::optional<QString>& answer);

// --- The slash menu of a text block.

struct SlashMenuState {
  bool visible = false;
  QString query;
  int highlighted = 0;

  bool operator==(const SlashMenuState&) const = default;
};

enum class SlashTextChange { none, shown, hidden };
// A change of the block's text: a text that starts with "/" and holds no line feed shows the menu for the
// query after it (made anew unless the same query is already shown); any other text hides it.
SlashTextChange slashTextChanged(SlashMenuState& state, const QString& logicalText);

enum class SlashKey { notHandled, handled, activate };
// A key press while the menu is visible, over `count` filtered commands: Escape hides it (the text stays),
// the arrows move the highlight with wrap-around, Enter and Tab run the highlighted command; with no
// commands every key but Escape goes on to the field.
SlashKey slashMenuKey(SlashMenuState& state, int key, int count);

// --- Keeping the caret in view.

// The block list's scroll and the span of it to bring into view, all in the list's content coordinates.
// The insets are the strips at the view's top and bottom that something floats over (the bottom bar).
struct RevealRequest {
  double contentY = 0;
  double viewHeight = 0;
  double topInset = 0;
  double bottomInset = 0;
  double spanTop = 0;
  double spanBottom = 0;
  double minContentY = 0;
  double maxContentY = 0;
};
// The scroll that shows the span between the insets moving as little as it can: unchanged while it is
// already shown; a span taller than the room shows its top. Held within the list's bounds.
double revealedContentY(const RevealRequest& request);

}  // namespace quelta
