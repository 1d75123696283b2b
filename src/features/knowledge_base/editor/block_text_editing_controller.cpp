/*
 * Keeps a block's raw text, caret and inline marks in step while edits arrive from the field, the
 * document or code. Field edits pass through editFromField into setValue, which cleans pasted
 * text, looks for a deleted sentinel, moves the marks by the diff and then stores. Document
 * changes go through setLogical, which stores text and marks without those rules. Raw offsets are
 * logical offsets plus one for the leading sentinel, while marks are held in logical offsets. For
 * drawing, styledRuns cuts the logical text at mark and match edges, and formatRuns turns the
 * pieces into formats.
 */
#include "features/knowledge_base/editor/block_text_editing_controller.h"

#include "features/knowledge_base/editor/text_diff.h"
#include "features/knowledge_base/editor/text_mark_style.h"

#include <algorithm>

namespace quelta {

namespace {

// Drops empty and reversed marks. The sort is stable, so marks with the same start keep their
// given order, which decides the link that hrefAt and styledRuns pick first.
TextMarks nonEmptySortedByStart(const TextMarks& marks) {
  TextMarks kept;
  for (const TextMark& mark : marks) {
    if (mark.start < mark.end) {
      kept.append(mark);
    }
  }
  std::ranges::stable_sort(kept, {}, &TextMark::start);
  return kept;
}

}  // namespace

TextMarks remapMarks(const TextMarks& marks, const QString& oldText, const QString& newText) {
  if (marks.isEmpty() || oldText == newText) {
    return marks;
  }
  const DiffBounds bounds = diffBounds(oldText, newText);
  const qint64 changeEnd = oldText.size() - bounds.suffix;
  const qint64 delta = newText.size() - oldText.size();
  // Offsets up to the common prefix stay, offsets strictly inside the replaced stretch fall back
  // to its start, and later ones shift by the length difference. For "abcdef" to "abef" the prefix
  // is 2, changeEnd is 4 and delta is -2: a mark 3 to 6 becomes 2 to 4, and a mark 2 to 4 becomes
  // 2 to 2 and is dropped below.
  const auto map = [&](qint64 position) -> qint64 {
    if (position <= bounds.prefix) {
      return position;
    }
    if (position < changeEnd) {
      return bounds.prefix;
    }
    return movedOffset(position, delta);
  };
  TextMarks remapped;
  for (const TextMark& mark : marks) {
    const qint64 start = map(mark.start);
    const qint64 end = map(mark.end);
    if (start < end) {
      remapped.append(mark.copyWith(start, end));
    }
  }
  return remapped;
}

BlockTextEditingController::BlockTextEditingController(const QString& text, TextMarks marks, QObject* parent)
    : TextEditingController(parent), marks_(std::move(marks)) {
  storeValue(TextEditingValue::collapsedAt(kSentinel + text, int(text.size()) + 1));
}

QString BlockTextEditingController::logicalText() const {
  const QString& raw = value().text;
  return raw.startsWith(kSentinel) ? raw.mid(1) : raw;
}

// Follows the selection's base, not its extent. A missing selection (-1) and a caret before the
// sentinel (0) both read as 0.
int BlockTextEditingController::logicalCaret() const {
  return std::max(value().selectionBase - 1, 0);
}

void BlockTextEditingController::setLogical(const QString& text, std::optional<int> caret,
                                            std::optional<TextMarks> marks) {
  bool marksChanged = false;
  if (marks) {
    // The marks are replaced before the value is stored, so a listener told of the new text
    // already reads the marks that belong to it.
    TextMarks next = nonEmptySortedByStart(*marks);
    marksChanged = next != marks_;
    marks_ = std::move(next);
  }
  const int length = int(text.size());
  // The lower limit of 1 keeps the caret behind the sentinel. For "abc", a logical caret of 1
  // becomes raw 2, and no caret gives raw 4, the end.
  const int rawCaret = std::clamp(caret.value_or(length) + 1, 1, length + 1);
  // New marks over an unchanged text still change what the field draws.
  if (!storeValue(TextEditingValue::collapsedAt(kSentinel + text, rawCaret)) && marksChanged) {
    notifyChanged();
  }
}

// Goes through setValue with the text unchanged, so remapMarks returns the marks as they are. The
// raw length already counts the sentinel, which makes it the raw offset of the text's end.
void BlockTextEditingController::setCaret(int logicalOffset) {
  const int rawLength = int(value().text.size());
  const int raw = std::clamp(logicalOffset + 1, 1, std::max(rawLength, 1));
  TextEditingValue next = value();
  next.selectionBase = raw;
  next.selectionExtent = raw;
  setValue(next);
}

void BlockTextEditingController::setMarks(const TextMarks& marks) {
  marks_ = nonEmptySortedByStart(marks);
  notifyChanged();
}

void BlockTextEditingController::applyExternalEdit(const QString& text, const TextMarks& marks) {
  // The old text and caret are read while the arguments are built, before setLogical overwrites
  // them.
  setLogical(text, caretAfterExternalEdit(logicalText(), text, logicalCaret()), marks);
}

// The end is exclusive, so an offset right behind a link's last character is outside it. Links
// without a target are passed over, letting a later overlapping one answer.
std::optional<QString> BlockTextEditingController::hrefAt(int logicalOffset) const {
  for (const TextMark& mark : marks_) {
    if (mark.type == TextMarkType::link && mark.href && !mark.href->isEmpty() &&
        mark.start <= logicalOffset && logicalOffset < mark.end) {
      return mark.href;
    }
  }
  return std::nullopt;
}

TextEditingValue BlockTextEditingController::withoutBlankPastedLines(const TextEditingValue& incoming) const {
  const QString& current = value().text;
  const DiffBounds bounds = diffBounds(current, incoming.text);
  const int insertedEnd = int(incoming.text.size()) - bounds.suffix;
  // A single inserted character, such as the newline of the Enter key, is not treated as a paste
  // and keeps its line break.
  if (insertedEnd - bounds.prefix <= 1) {
    return incoming;
  }
  const QStringView inserted = QStringView(incoming.text).mid(bounds.prefix, insertedEnd - bounds.prefix);
  if (!inserted.contains(u'\n') && !inserted.contains(u'\r')) {
    return incoming;
  }
  const int lead = incoming.text.startsWith(kSentinel) ? 1 : 0;
  const QString logical = incoming.text.mid(lead);
  const QString cleaned = withoutBlankLines(logical);
  if (cleaned == logical) {
    return incoming;
  }
  TextEditingValue result = incoming;
  result.text = incoming.text.left(lead) + cleaned;
  // The composing offsets were measured in the uncleaned text and no longer fit, so the composing
  // range is cleared.
  result.composingStart = result.composingEnd = -1;
  if (incoming.selectionValid()) {
    const int rawCaret = std::clamp(incoming.selectionBase, lead, int(incoming.text.size()));
    // Cleaning just the text in front of the caret gives the length that remains there, and so the
    // caret's place in the cleaned text.
    const int caret = lead + int(withoutBlankLines(incoming.text.mid(lead, rawCaret - lead)).size());
    result.selectionBase = result.selectionExtent = caret;
  }
  return result;
}

bool BlockTextEditingController::deletesSentinel(const TextEditingValue& incoming) const {
  if (!incoming.text.startsWith(kSentinel)) {
    return true;
  }
  // A text that begins with a zero-width space of its own (pasted from a web page, say) still starts with
  // one when the sentinel goes. Only the sentinel's deletion leaves the caret before everything: the
  // caret never stands in front of the sentinel otherwise.
  return incoming.selectionBase == 0 && incoming.selectionExtent == 0 &&
         QStringView(incoming.text) == QStringView(value().text).mid(1);
}

void BlockTextEditingController::restoreSentinelAfterBackspace() {
  // The sentinel is back and the caret at logical 0 before the callback runs, so the callback
  // finds a complete value.
  storeValue(TextEditingValue::collapsedAt(kSentinel + logicalText(), 1));
  if (onBackspaceAtStart) {
    onBackspaceAtStart();
  }
}

void BlockTextEditingController::setValue(const TextEditingValue& incoming) {
  const TextEditingValue next = withoutBlankPastedLines(incoming);
  const QString oldLogical = logicalText();
  const bool hasSentinel = !deletesSentinel(next);
  const QString newLogical = hasSentinel ? next.text.mid(1) : next.text;
  if (!hasSentinel && newLogical == oldLogical) {
    // Only the sentinel was deleted: a backspace at the block's start, which the editor handles.
    restoreSentinelAfterBackspace();
    return;
  }
  // Needs the old logical text captured above, and must precede the store so that text and marks
  // change together for listeners.
  marks_ = remapMarks(marks_, oldLogical, newLogical);

  if (hasSentinel) {
    TextEditingValue stored = next;
    // A selection that reaches in front of the sentinel is pulled behind it: raw 0 to 5 becomes 1
    // to 5. Without this, typing could land before the sentinel.
    if (stored.selectionValid() && (stored.selectionBase == 0 || stored.selectionExtent == 0)) {
      const int rawLength = int(stored.text.size());
      stored.selectionBase = std::clamp(stored.selectionBase, 1, rawLength);
      stored.selectionExtent = std::clamp(stored.selectionExtent, 1, rawLength);
    }
    storeValue(stored);
    return;
  }
  // The sentinel went together with other text, as when everything is selected and replaced. An
  // incoming "x" with its caret at 1 is stored behind a new sentinel with the caret at raw 2,
  // still after the "x".
  const int length = int(newLogical.size());
  const int caret = next.selectionValid() ? std::clamp(next.selectionBase + 1, 1, length + 1) : length + 1;
  storeValue(TextEditingValue::collapsedAt(kSentinel + newLogical, caret));
}

QList<StyledRun> BlockTextEditingController::styledRuns() const {
  const QString text = logicalText();
  const int length = int(text.size());
  const QList<std::pair<int, int>> matches =
      findHighlight ? findMatchRanges(text, findHighlight->query) : QList<std::pair<int, int>>{};
  if ((marks_.isEmpty() && matches.isEmpty()) || text.isEmpty()) {
    return {};
  }
  QList<int> bounds{0, length};
  for (const TextMark& mark : marks_) {
    // Marks can reach past the text, because setLogical without marks keeps the old ones over a
    // shorter text.
    bounds.append(int(std::clamp<qint64>(mark.start, 0, length)));
    bounds.append(int(std::clamp<qint64>(mark.end, 0, length)));
  }
  for (const auto& [start, end] : matches) {
    bounds.append(start);
    bounds.append(end);
  }
  std::ranges::sort(bounds);
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

  QList<StyledRun> runs;
  // Each neighbouring pair of bounds is one run, so no mark or match starts or ends inside a run.
  // In a text of six, a mark 1 to 4 and a match 2 to 6 give bounds 0, 1, 2, 4, 6 and four runs;
  // the first has no kinds and no match.
  for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
    StyledRun run;
    run.start = bounds[i];
    run.end = bounds[i + 1];
    for (const TextMark& mark : marks_) {
      if (mark.start > run.start || mark.end < run.end) {
        continue;
      }
      run.kinds.append(mark.type);
      if (mark.type == TextMarkType::link && !run.link) {
        run.link = true;
        if (mark.href && !mark.href->isEmpty()) {
          run.href = mark.href;
        }
      }
    }
    for (qsizetype ordinal = 0; ordinal < matches.size(); ++ordinal) {
      if (matches[ordinal].first <= run.start && matches[ordinal].second >= run.end) {
        run.matchOrdinal = int(ordinal);
        run.activeMatch = findHighlight && findHighlight->activeOrdinal == ordinal;
        break;
      }
    }
    runs.append(run);
  }
  return runs;
}

TextEditingValue BlockTextEditingController::fieldValue() const {
  const TextEditingValue& raw = value();
  const int shift = raw.text.startsWith(kSentinel) ? 1 : 0;
  // Negative offsets mean no selection or composing range and stay -1 instead of turning into a
  // real position.
  const auto toField = [shift](int offset) { return offset < 0 ? -1 : std::max(offset - shift, 0); };
  return {logicalText(), toField(raw.selectionBase), toField(raw.selectionExtent),
          toField(raw.composingStart), toField(raw.composingEnd)};
}

// The reverse of fieldValue. The sentinel is put back and offsets become at least 1 or stay -1, so
// setValue never sees a sentinel deletion from here; that key arrives through backspaceAtStart.
void BlockTextEditingController::editFromField(const TextEditingValue& field) {
  const auto toRaw = [](int offset) { return offset < 0 ? -1 : offset + 1; };
  setValue({kSentinel + field.text, toRaw(field.selectionBase), toRaw(field.selectionExtent),
            toRaw(field.composingStart), toRaw(field.composingEnd)});
}

bool BlockTextEditingController::backspaceAtStart() {
  // The field does not show the sentinel, so the key stands in for deleting it.
  restoreSentinelAfterBackspace();
  return true;
}

QList<FormatRun> BlockTextEditingController::formatRuns() const {
  QList<FormatRun> runs;
  for (const StyledRun& run : styledRuns()) {
    const FormatRun::Highlight highlight = run.matchOrdinal < 0 ? FormatRun::Highlight::none
                                           : run.activeMatch    ? FormatRun::Highlight::activeMatch
                                                                : FormatRun::Highlight::match;
    runs.append(
        {run.start, run.end, TextMarkStyle::apply(QTextCharFormat(), run.kinds), highlight, run.href});
  }
  return runs;
}

void BlockTextEditingController::openLink(const QString& href) {
  if (onOpenLink) {
    onOpenLink(href);
  }
}

namespace ExternalTextEdit {

void applyExternalText(TextEditingController& controller, const QString& text) {
  const TextEditingValue& current = controller.value();
  // Leaving early on equal text keeps the selection and composing range, which the collapsed value
  // below would discard.
  if (text == current.text) {
    return;
  }
  const int caret = caretAfterExternalEdit(current.text, text, current.selectionBase);
  controller.setValue(TextEditingValue::collapsedAt(text, caret));
}

}  // namespace ExternalTextEdit

}  // namespace quelta

#include "moc_block_text_editing_controller.cpp"
