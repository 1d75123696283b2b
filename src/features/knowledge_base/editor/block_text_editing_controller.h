#pragma once

#include "features/knowledge_base/editor/find_highlight.h"
#include "features/knowledge_base/models/text_mark.h"
#include "shared/text_input/text_editing_controller.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// One run of a block's text with the marks that cover it, in logical offsets.
struct StyledRun {
  int start = 0;
  int end = 0;
  QList<TextMarkType> kinds;    // of the covering marks, in list order
  std::optional<QString> href;  // a non-empty link target, when a link covers the run
  bool link = false;            // a link covers the run, with a target or without
  int matchOrdinal = -1;        // the find match holding the run, counted in the block
  bool activeMatch = false;

  bool operator==(const StyledRun&) const = default;
};

// The text controller of a text block, a toggle title and the page title. Its value (the raw text)
// is a zero-width space followed by the block's logical text, so that a backspace at the block's start
// deletes a real character that the controller notices; the field never shows that character (it
// intercepts the key instead, see editFromField). The block's inline marks live here, in logical
// offsets, and move with every edit; the owner copies logicalText and marks into the document.
class BlockTextEditingController : public TextEditingController {
  Q_OBJECT
  Q_PROPERTY(QString logicalText READ logicalText NOTIFY changed)
  Q_PROPERTY(int logicalCaret READ logicalCaret NOTIFY changed)

 public:
  static constexpr QChar kSentinel = QChar(0x200B);

  explicit BlockTextEditingController(const QString& text = {}, TextMarks marks = {},
                                      QObject* parent = nullptr);

  // Run after the user deleted the sentinel (a backspace at the block's start).
  std::function<void()> onBackspaceAtStart;
  // Run by a tap on a link run; none opens nothing.
  std::function<void(const QString&)> onOpenLink;
  // Written by the block views on each build, without notification.
  std::optional<FindHighlight> findHighlight;
  // The same, telling the field to repaint when it changed.
  void setFindHighlight(const std::optional<FindHighlight>& highlight) {
    if (highlight != findHighlight) {
      findHighlight = highlight;
      notifyChanged();
    }
  }

  QString logicalText() const;
  int logicalCaret() const;
  TextMarks marks() const { return marks_; }

  // Replaces text and caret as they are, without the value rules. Given marks replace the current ones
  // (empty ones dropped, sorted by start); without marks the current ones stay.
  void setLogical(const QString& text, std::optional<int> caret = std::nullopt,
                  std::optional<TextMarks> marks = std::nullopt);
  void setCaret(int logicalOffset);
  void setMarks(const TextMarks& marks);
  // A change that came from the document (undo, redo, a remote change): the caret goes to the end of
  // what changed.
  void applyExternalEdit(const QString& text, const TextMarks& marks);
  // The target of the first link with a target over the offset.
  std::optional<QString> hrefAt(int logicalOffset) const;

  // The value rules: paste without blank lines, marks moved by the diff, the sentinel kept in front.
  void setValue(const TextEditingValue& value) override;

  // The runs to draw; empty when the text is drawn plain (no marks and no matches, or no text).
  QList<StyledRun> styledRuns() const;

  // The field shows the logical text; its offsets are logical offsets.
  TextEditingValue fieldValue() const override;
  void editFromField(const TextEditingValue& fieldValue) override;
  bool backspaceAtStart() override;
  QList<FormatRun> formatRuns() const override;
  void openLink(const QString& href) override;

 private:
  TextEditingValue withoutBlankPastedLines(const TextEditingValue& incoming) const;
  // Whether a raw value from the field lacks the sentinel that the current value starts with.
  bool deletesSentinel(const TextEditingValue& incoming) const;
  void restoreSentinelAfterBackspace();

  TextMarks marks_;
};

// Mark positions moved from the old text to the new one by the diff of the two: text typed at a
// mark's end stays outside it, text typed at its start or inside joins it, a mark whose text is all
// deleted goes.
TextMarks remapMarks(const TextMarks& marks, const QString& oldText, const QString& newText);

// For plain text controllers (callout, code and table cells): a text that came from the document
// replaces the field's, the caret at the end of what changed.
namespace ExternalTextEdit {
void applyExternalText(TextEditingController& controller, const QString& text);
}

}  // namespace quelta
