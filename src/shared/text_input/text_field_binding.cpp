#include "shared/text_input/text_field_binding.h"

#include "shared/text_input/underline_geometry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace quelta {

namespace {

// What a one-line field turns into a space: every line break, and the tab, which has no stop to go to
// on one line.
bool isLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case 0x0B:
    case 0x0C:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// A text with each line break turned into a space (CR LF is one break), and where each offset of the
// original lands in it.
struct FlatText {
  QString text;
  QList<int> offsets;
};

FlatText flattenLineBreaks(const QString& text) {
  FlatText flat;
  const qsizetype length = text.size();
  flat.text.reserve(length);
  flat.offsets.reserve(length + 1);
  for (qsizetype i = 0; i < length; ++i) {
    flat.offsets.append(int(flat.text.size()));
    if (text[i] == u'\r' && i + 1 < length && text[i + 1] == u'\n') {
      flat.text.append(u' ');
      flat.offsets.append(int(flat.text.size()));
      ++i;
    } else {
      flat.text.append(isLineBreak(text[i]) ? QChar(u' ') : text[i]);
    }
  }
  flat.offsets.append(int(flat.text.size()));
  return flat;
}

bool hasLineBreak(const QString& text) {
  return std::any_of(text.begin(), text.end(), isLineBreak);
}

}  // namespace

bool FormatRunHighlighter::setRuns(QList<FormatRun> runs, int textLength, QColor matchColor,
                                   QColor activeMatchColor) {
  textLength_ = textLength;
  if (runs == runs_ && matchColor == matchColor_ && activeMatchColor == activeMatchColor_) {
    return false;
  }
  runs_ = std::move(runs);
  matchColor_ = matchColor;
  activeMatchColor_ = activeMatchColor;
  return true;
}

void FormatRunHighlighter::followEdit(int position, int removed, int added, int lengthBefore) {
  // Runs of another text (the field is being filled, or was already ahead) are left to the next refresh.
  if (lengthBefore != textLength_) {
    return;
  }
  textLength_ = lengthBefore - removed + added;
  if (runs_.isEmpty()) {
    return;
  }
  const int removedEnd = position + removed;
  const auto afterRemoval = [&](int offset) {
    return offset <= position ? offset : offset >= removedEnd ? offset - removed : position;
  };
  QList<FormatRun> moved;
  moved.reserve(runs_.size());
  for (FormatRun run : std::as_const(runs_)) {
    const bool plainLast = run.end == lengthBefore && run.format.isEmpty() &&
                           run.highlight == FormatRun::Highlight::none && !run.href;
    const int start = afterRemoval(run.start);
    const int end = afterRemoval(run.end);
    if (start >= end && run.start < run.end && removed > 0) {
      continue;
    }
    run.start = start > position ? start + added : start;
    run.end = end > position || start == position || (end == position && plainLast) ? end + added : end;
    if (run.start < run.end) {
      moved.append(std::move(run));
    }
  }
  runs_ = std::move(moved);
}

void FormatRunHighlighter::highlightBlock(const QString& text) {
  const int blockStart = currentBlock().position();
  const int blockEnd = blockStart + int(text.size());
  for (const FormatRun& run : runs_) {
    const int start = std::max(run.start, blockStart);
    const int end = std::min(run.end, blockEnd);
    if (start >= end) {
      continue;
    }
    QTextCharFormat format = run.format;
    if (run.highlight != FormatRun::Highlight::none) {
      // The find background replaces a code mark's.
      format.setBackground(run.highlight == FormatRun::Highlight::activeMatch ? activeMatchColor_
                                                                              : matchColor_);
    }
    setFormat(start - blockStart, end - start, format);
  }
}

TextFieldBinding::TextFieldBinding(QObject* parent)
    : QObject(parent), highlighter_(new FormatRunHighlighter(this)) {
  setController(nullptr);
}

void TextFieldBinding::setController(TextEditingController* given) {
  TextEditingController* controller = given ? given : &ownController_;
  if (controller == controller_) {
    return;
  }
  disconnect(controllerConnection_);
  controller_ = controller;
  if (controller_) {
    controllerConnection_ =
        connect(controller_, &TextEditingController::changed, this, &TextFieldBinding::onControllerChanged);
  }
  Q_EMIT controllerChanged();
  onControllerChanged();
}

void TextFieldBinding::setDocument(QQuickTextDocument* document) {
  if (document == document_) {
    return;
  }
  document_ = document;
  disconnect(documentConnection_);
  highlighter_->setDocument(nullptr);
  if (QTextDocument* text = document_ ? document_->textDocument() : nullptr) {
    // Made before the highlighter's own connection, so the runs move before it draws the edited blocks.
    documentConnection_ =
        connect(text, &QTextDocument::contentsChange, this, &TextFieldBinding::onContentsChange);
    highlighter_->setDocument(text);
  }
  Q_EMIT documentChanged();
  refreshFormats();
}

void TextFieldBinding::setMatchColor(const QColor& color) {
  if (color == matchColor_) {
    return;
  }
  matchColor_ = color;
  Q_EMIT colorsChanged();
  refreshFormats();
}

void TextFieldBinding::setActiveMatchColor(const QColor& color) {
  if (color == activeMatchColor_) {
    return;
  }
  activeMatchColor_ = color;
  Q_EMIT colorsChanged();
  refreshFormats();
}

void TextFieldBinding::setSingleLine(bool singleLine) {
  if (singleLine == singleLine_) {
    return;
  }
  singleLine_ = singleLine;
  Q_EMIT singleLineChanged();
}

void TextFieldBinding::fieldEdited(const QString& text, int selectionStart, int selectionEnd,
                                   int cursorPosition, bool composing) {
  // Changes the view reports while it applies the controller's edit are that edit.
  if (applying_ || !controller_ || !ready_) {
    return;
  }
  if (fieldAhead_ && document_ && text.size() == document_->textDocument()->characterCount() - 1) {
    fieldAhead_ = false;
  }
  composing_ = composing;
  if (composing) {
    return;
  }
  const int base = cursorPosition == selectionStart ? selectionEnd : selectionStart;
  const TextEditingValue edited{text, base, cursorPosition, -1, -1};
  if (edited == fieldState_) {
    return;
  }
  fieldState_ = edited;
  if (singleLine_ && hasLineBreak(text)) {
    // A break that reached the field some other way than our paste (a drop, the platform's own paste,
    // an input method) is flattened too; syncField then shows the flattened text.
    const FlatText flat = flattenLineBreaks(text);
    const auto at = [&flat](int offset) { return flat.offsets.value(offset, int(flat.text.size())); };
    controller_->editFromField({flat.text, at(base), at(cursorPosition), -1, -1});
  } else {
    controller_->editFromField(edited);
  }
  // A controller that kept its value as it was has not told us; the field must still show it, and draw
  // its runs.
  syncField();
  refreshFormats();
}

void TextFieldBinding::insertText(const QString& given) {
  if (!controller_ || composing_) {
    return;
  }
  const QString text = singleLine_ ? flattenLineBreaks(given).text : given;
  TextEditingValue next = controller_->fieldValue();
  const int length = int(next.text.size());
  const int start = next.selectionValid() ? std::clamp(next.selectionStart(), 0, length) : length;
  const int end = next.selectionValid() ? std::clamp(next.selectionEnd(), 0, length) : length;
  next.text.replace(start, end - start, text);
  next.selectionBase = next.selectionExtent = start + int(text.size());
  next.composingStart = next.composingEnd = -1;
  controller_->editFromField(next);
  syncField();
}

void TextFieldBinding::paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) {
    insertText(text);
  }
}

void TextFieldBinding::copy() {
  if (!controller_) {
    return;
  }
  const TextEditingValue field = controller_->fieldValue();
  if (field.selectionValid() && !field.selectionCollapsed()) {
    QGuiApplication::clipboard()->setText(
        field.text.mid(field.selectionStart(), field.selectionEnd() - field.selectionStart()));
  }
}

void TextFieldBinding::cut() {
  if (!controller_) {
    return;
  }
  const TextEditingValue field = controller_->fieldValue();
  if (field.selectionValid() && !field.selectionCollapsed()) {
    copy();
    insertText(QString());
  }
}

bool TextFieldBinding::backspaceAtStart() {
  if (!controller_ || composing_) {
    return false;
  }
  const bool handled = controller_->backspaceAtStart();
  syncField();
  return handled;
}

QString TextFieldBinding::linkAt(int position) const {
  return controller_ ? controller_->linkAt(position).value_or(QString()) : QString();
}

bool TextFieldBinding::openLinkAt(int position) {
  const QString href = linkAt(position);
  if (href.isEmpty()) {
    return false;
  }
  controller_->openLink(href);
  return true;
}

int TextFieldBinding::characterAt(QPointF point, QPointF firstCaret) const {
  QTextDocument* document = document_ ? document_->textDocument() : nullptr;
  if (!document) {
    return -1;
  }
  const std::optional<QPointF> first = documentCaretPosition(*document, 0);
  if (!first) {
    return -1;
  }
  return documentCharacterAt(*document, point - firstCaret + *first);
}

void TextFieldBinding::fieldReady(const QString& text) {
  fieldState_ = {text, int(text.size()), int(text.size()), -1, -1};
  ready_ = true;
  syncField();
}

void TextFieldBinding::syncField() {
  if (!controller_ || !ready_ || applying_ || composing_) {
    return;
  }
  const TextEditingValue target = controller_->fieldValue();
  if (target.text == fieldState_.text && target.selectionBase == fieldState_.selectionBase &&
      target.selectionExtent == fieldState_.selectionExtent) {
    return;
  }
  // Only the changed stretch is replaced, so the rest of the field (and its layout) stays.
  const QString& old = fieldState_.text;
  const int shorter = int(std::min(old.size(), target.text.size()));
  int prefix = 0;
  while (prefix < shorter && old[prefix] == target.text[prefix]) {
    ++prefix;
  }
  int suffix = 0;
  while (suffix < shorter - prefix &&
         old[old.size() - 1 - suffix] == target.text[target.text.size() - 1 - suffix]) {
    ++suffix;
  }
  const int length = int(target.text.size());
  const int base = target.selectionValid() ? std::clamp(target.selectionBase, 0, length) : length;
  const int extent = target.selectionValid() ? std::clamp(target.selectionExtent, 0, length) : length;
  applying_ = true;
  Q_EMIT applyEdit(prefix, int(old.size()) - suffix, target.text.mid(prefix, length - suffix - prefix), base,
                   extent);
  applying_ = false;
  fieldState_ = {target.text, base, extent, -1, -1};
}

void TextFieldBinding::onControllerChanged() {
  syncField();
  refreshFormats();
}

void TextFieldBinding::onContentsChange(int position, int removed, int added) {
  // A change of as many characters as it removes is a format pass (the highlighter's own among them), or
  // a replacement that the next refresh draws anyway.
  if (removed == added || !document_) {
    return;
  }
  const int lengthAfter = document_->textDocument()->characterCount() - 1;
  fieldAhead_ = ready_ && !applying_;
  highlighter_->followEdit(position, removed, added, lengthAfter - added + removed);
}

void TextFieldBinding::refreshFormats() {
  // Qt tells of the caret's move before it tells of the text that moved it, so a report can reach the
  // controller while the field already holds an edit the controller has not seen: its runs are those of
  // the text before. The runs drawn already follow that edit; the report of the text refreshes them.
  if (fieldAhead_) {
    return;
  }
  const int length = controller_ ? int(controller_->fieldValue().text.size()) : 0;
  const QList<FormatRun> runs = controller_ ? controller_->formatRuns() : QList<FormatRun>{};
  if (highlighter_->setRuns(runs, length, matchColor_, activeMatchColor_) && highlighter_->document()) {
    highlighter_->rehighlight();
  }
}

}  // namespace quelta

#include "moc_text_field_binding.cpp"
