/*
 * Drives a block editor session without a window or real waiting. A rig builds the session around
 * a timer that fires on command and records what the callbacks report; the typing helpers change a
 * field's controller the way keys would. The JSON helpers turn a page into text that compares
 * across runs, and the fault check inspects the session's whole state after a step.
 */
#pragma once

#include "features/knowledge_base/editor/block_editor_session.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

namespace quelta::test {

// The history timer, fired by hand.
class FakeEditorTimer final : public EditorTimer {
 public:
  // A second start replaces the first callback, so at most one timeout is pending.
  void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override {
    lastDelay = delay;
    pending = std::move(onTimeout);
  }
  void cancel() override { pending = nullptr; }
  bool isActive() const override { return static_cast<bool>(pending); }
  // The callback is taken out before it runs, so it may call start again without the new one being
  // wiped. With nothing pending, this does nothing.
  void fire() {
    if (auto run = std::exchange(pending, nullptr)) {
      run();
    }
  }

  std::function<void()> pending;
  std::chrono::milliseconds lastDelay{0};
};

// Rows laid out at given rectangles; a row without a caret answer has none.
class FakeRowGeometry final : public EditorRowGeometry {
 public:
  std::optional<QRectF> rowRect(int index) const override {
    return rects.contains(index) ? std::optional<QRectF>(rects.value(index)) : std::nullopt;
  }
  // The point is ignored: a test sets in advance which caret each row answers with.
  std::optional<int> caretForPoint(int index, QPointF) const override {
    return carets.contains(index) ? std::optional<int>(carets.value(index)) : std::nullopt;
  }

  QHash<int, QRectF> rects;
  QHash<int, int> carets;
};

// A session over a page with its timer and what it handed out.
struct EditorRig {
  // Goes through the serializer, so a page built in a test enters the session the same way as
  // stored content.
  explicit EditorRig(const EditorDocument& page, const QString& title = QStringLiteral("Title"),
                     const QString& pageId = QStringLiteral("page-1"))
      : EditorRig(BlockSerializer::serialize(page), title, pageId) {}
  EditorRig(const PageContent& content, const QString& title, const QString& pageId) {
    auto owned = std::make_unique<FakeEditorTimer>();
    // Taken before the move, because the session owns the timer from then on; the pointer is valid
    // only while the session lives.
    timer = owned.get();
    session =
        std::make_unique<BlockEditorSession>(content, title, pageId, appLocalizationsEn(), std::move(owned));
    // The callbacks hold this, so the rig must stay at its address once built.
    session->onContentChanged = [this](const EditorDocument& document, quint64 revision) {
      handedOut = document;
      lastRevision = revision;
      ++handOuts;
    };
    session->onTitleChanged = [this](const QString& reported) { titles.append(reported); };
    session->onShowError = [this](const QString& message) { errors.append(message); };
    session->onAddChildPage = [this](const KnowledgeItem& item) { childPages.append(item); };
    // Runs after the callbacks are set, so whatever this first frame reports is recorded too.
    session->runFrame();
  }

  BlockEditorSession& s() { return *session; }
  // Null when no block is live or the live one has no controller.
  BlockTextEditingController* live() {
    return session->liveBlockId() ? session->blocks().controller(*session->liveBlockId()) : nullptr;
  }

  std::unique_ptr<BlockEditorSession> session;
  FakeEditorTimer* timer = nullptr;
  // The last document handed out, empty while handOuts is 0.
  std::optional<EditorDocument> handedOut;
  quint64 lastRevision = 0;
  int handOuts = 0;
  QStringList titles;
  QStringList errors;
  QList<KnowledgeItem> childPages;
};

// What a user does in a field: the controller's value changes as the field would change it.
inline void typeInto(BlockTextEditingController& controller, const QString& text) {
  const QString logical = controller.logicalText();
  const int caret = std::clamp(controller.logicalCaret(), 0, int(logical.size()));
  const QString next = logical.left(caret) + text + logical.mid(caret);
  // The raw value begins with the sentinel, so raw offsets are one higher than logical ones.
  // Typing "x" into "ab" at caret 1 gives "axb" with the raw caret at 1 + 1 + 1 = 3.
  controller.setValue(TextEditingValue::collapsedAt(BlockTextEditingController::kSentinel + next,
                                                    caret + int(text.size()) + 1));
}

// Backspace with the caret at the field's start deletes the sentinel.
inline void backspaceAtStartOf(BlockTextEditingController& controller) {
  controller.setCaret(0);
  // Text without the sentinel and a caret at 0 is the state a field is in once Backspace has
  // removed that first character.
  controller.setValue(TextEditingValue::collapsedAt(controller.logicalText(), 0));
}

// Block ids that the test did not choose (fresh UUIDs) become #1, #2, ... in order of appearance, so that
// pages with new blocks compare as text.
inline QString withStableIds(const QString& json) {
  // Matches lowercase version 4 UUIDs only, so ids chosen by a test, such as "page-1", pass
  // through unchanged.
  static const QRegularExpression uuid(
      QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  QHash<QString, QString> names;
  QString out;
  qsizetype last = 0;
  auto it = uuid.globalMatch(json);
  while (it.hasNext()) {
    const auto match = it.next();
    out += json.mid(last, match.capturedStart() - last);
    const QString id = match.captured();
    // A repeated id keeps its first number, so equal ids stay equal in the result.
    if (!names.contains(id)) {
      names.insert(id, QLatin1Char('#') + QString::number(names.size() + 1));
    }
    out += names.value(id);
    last = match.capturedEnd();
  }
  // Adds what follows the last match, or the whole text if there was none.
  out += json.mid(last);
  return out;
}

// The blocks of a page as JSON text with stable ids.
inline QString blocksJson(const EditorDocument& document) {
  QString json = BlockSerializer::serialize(document);
  // 9 is the length of the key with its quotes and colon. The first such key in the text is taken,
  // so it has to be the page's own.
  const qsizetype start = json.indexOf(QStringLiteral("\"blocks\":")) + 9;
  // The block array ends where the next top-level key begins or the object closes.
  qsizetype depth = 0;
  qsizetype end = start;
  bool inString = false;
  for (; end < json.size(); ++end) {
    const QChar c = json[end];
    if (inString) {
      if (c == QLatin1Char('\\')) {
        // Steps over the escaped character, so an escaped quote does not end the string.
        ++end;
      } else if (c == QLatin1Char('"')) {
        inString = false;
      }
      continue;
    }
    if (c == QLatin1Char('"')) {
      inString = true;
    } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
      ++depth;
    } else if (c == QLatin1Char(']') || c == QLatin1Char('}')) {
      // Nested brackets raise and lower the depth, as in [{"a":[]}] with 1, 2, 3, 2, 1, 0. Zero
      // marks the closing bracket of the array, and end moves past it so that it is included.
      if (--depth == 0) {
        ++end;
        break;
      }
    }
  }
  return withStableIds(json.mid(start, end - start));
}

// Switches off single checks for states in which the editor may rightly fail them.
struct InvariantOptions {
  // A top-level move may leave another kind of block last.
  bool lastMayBeAnyKind = false;
  // After adoption the current page is not on the undo stack until the next step.
  bool adopted = false;
};

// Walks depth-first and adds nested ids to the same list, so the caller can find duplicates across
// the whole page. insideContainer is true below a toggle or a column, where another toggle is a
// fault.
inline void collectIds(const BlockList& blocks, QStringList& ids, bool insideContainer, QStringList& faults) {
  for (const BlockPtr& block : blocks) {
    ids.append(block->id);
    if (const auto* text = blockAs<TextBlock>(block)) {
      qint64 previousStart = -1;
      for (const TextMark& mark : text->marks) {
        // Marks are half-open ranges: the end may equal the text's length, but an empty mark is a
        // fault.
        if (mark.start < 0 || mark.start >= mark.end || mark.end > text->text.size()) {
          faults.append(QStringLiteral("mark outside its text in ") + block->id);
        }
        // Equal starts are allowed; the initial -1 lets a first mark at 0 pass.
        if (mark.start < previousStart) {
          faults.append(QStringLiteral("marks not sorted in ") + block->id);
        }
        previousStart = mark.start;
      }
    } else if (const auto* toggle = blockAs<ToggleBlock>(block)) {
      if (insideContainer) {
        faults.append(QStringLiteral("toggle inside a container: ") + block->id);
      }
      collectIds(toggle->children, ids, true, faults);
    } else if (const auto* columns = blockAs<ColumnContainerBlock>(block)) {
      if (columns->columns.size() < 2) {
        faults.append(QStringLiteral("container with fewer than two columns: ") + block->id);
      }
      for (const ColumnPtr& column : columns->columns) {
        if (column->blocks.isEmpty()) {
          faults.append(QStringLiteral("empty column in ") + block->id);
        }
        collectIds(column->blocks, ids, true, faults);
      }
    }
  }
}

// Every fault of the editor's state, empty when it is sound.
inline QStringList invariantFaults(BlockEditorSession& session, InvariantOptions options = {}) {
  QStringList faults;
  const EditorDocument& document = session.document();
  const QString text = BlockSerializer::serialize(document);
  const auto back = BlockSerializer::deserialize(text);
  // A page that cannot be read at all counts as the same fault. Comparing text avoids any need for
  // comparing block objects.
  if (!back || BlockSerializer::serialize(*back) != text) {
    faults.append(QStringLiteral("the page does not read back to the same text"));
  }
  QStringList ids;
  collectIds(document.blocks(), ids, false, faults);
  if (QSet<QString>(ids.begin(), ids.end()).size() != ids.size()) {
    faults.append(QStringLiteral("duplicate block ids"));
  }
  const BlockList& blocks = document.blocks();
  // The empty check comes first because last() needs at least one element.
  if (!options.lastMayBeAnyKind && (blocks.isEmpty() || blocks.last()->kind() != BlockKind::text)) {
    faults.append(QStringLiteral("the page does not end with a text block"));
  }
  const bool anyTopText =
      std::ranges::any_of(blocks, [](const BlockPtr& b) { return b->kind() == BlockKind::text; });
  // A page with no text block at its top level may go without a live block, so it is exempt.
  if (anyTopText && (!session.liveBlockId() || !BlockTree::pathOf(document, *session.liveBlockId()))) {
    faults.append(QStringLiteral("the live block names no block"));
  }
  // Every field shows its block, but one whose own node has focus may still hold what is being typed.
  for (const OwnedText& owned : ownedTexts(blocks)) {
    // A block without a controller is no fault; only existing fields are compared.
    const BlockTextEditingController* controller = session.blocks().controller(owned.id);
    if (controller != nullptr && !session.blocks().isFocused(owned.id) &&
        (controller->logicalText() != owned.text || controller->marks() != owned.marks)) {
      faults.append(QStringLiteral("the field of ") + owned.id + QStringLiteral(" shows \"") +
                    controller->logicalText() + QStringLiteral("\", its block \"") + owned.text +
                    QStringLiteral("\""));
    }
  }
  const auto& undo = session.history().undoStack();
  if (undo.size() > EditorHistory::kLimit) {
    faults.append(QStringLiteral("more than 50 undo steps"));
  }
  // While a push is pending, the stack may lag behind the page, so the comparison waits until none
  // is.
  if (!session.isHistoryPushPending() && !options.adopted && !session.history().topIs(document)) {
    faults.append(QStringLiteral("settled, yet the top of the undo stack is not the page"));
  }
  return faults;
}

}  // namespace quelta::test
