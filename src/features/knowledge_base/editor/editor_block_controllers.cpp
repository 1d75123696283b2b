/*
 * Keeps each editable block's text field and the document in step, with its state in maps keyed by
 * block id. Typing raises a controller's changed signal, and onChanged passes the text to the
 * handlers last given to obtain(). Document changes come the other way: a walk over the blocks,
 * whole or limited to replaced block objects, hands texts to applyFromDocument, which updates a
 * controller only if it differs. Meanwhile applyingDocument_ keeps the update from being reported
 * back as typing, and unmirrored_ records that a limited walk would not be enough.
 */
#include "features/knowledge_base/editor/editor_block_controllers.h"

#include "features/knowledge_base/editor/launch_href.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

const TextMarks& noMarks() {
  static const TextMarks none;
  return none;
}

// Calls `visit(id, text, marks)` for each owned text in document order, without copying anything.
template <typename Visit>
void visitOwned(const BlockList& blocks, Visit& visit) {
  for (const BlockPtr& block : blocks) {
    if (const auto* text = blockAs<TextBlock>(block)) {
      visit(text->id, text->text, text->marks);
    } else if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
      for (const ColumnPtr& column : container->columns) {
        visitOwned(column->blocks, visit);
      }
    } else if (const auto* toggle = blockAs<ToggleBlock>(block)) {
      visit(toggle->id, toggle->title, noMarks());
      visitOwned(toggle->children, visit);
    }
  }
}

template <typename Visit>
void visitChanged(const BlockList& before, const BlockList& after, Visit& visit);

// A block of the new list that is not the same object as its counterpart: its owned texts are visited, and
// inside a container of the same id only the children that changed.
template <typename Visit>
void visitChangedBlock(const BlockPtr& old, const BlockPtr& now, Visit& visit) {
  // Only a block with the same id and kind can be compared inside. A text block, a new block or
  // one whose kind changed falls through to the full visit below.
  if (old && old->id == now->id && old->kind() == now->kind()) {
    if (const auto* toggle = blockAs<ToggleBlock>(now)) {
      visit(toggle->id, toggle->title, noMarks());
      visitChanged(blockAs<ToggleBlock>(old)->children, toggle->children, visit);
      return;
    }
    if (const auto* container = blockAs<ColumnContainerBlock>(now)) {
      const auto* previous = blockAs<ColumnContainerBlock>(old);
      // Columns are paired by position. One beyond the old count is visited whole, and a removed
      // one needs nothing, since only texts of the new list matter.
      for (qsizetype c = 0; c < container->columns.size(); ++c) {
        if (c < previous->columns.size()) {
          visitChanged(previous->columns[c]->blocks, container->columns[c]->blocks, visit);
        } else {
          visitOwned(container->columns[c]->blocks, visit);
        }
      }
      return;
    }
  }
  const BlockList single{now};
  visitOwned(single, visit);
}

// Visits the owned texts of `after` that are not in the very same block objects as in `before`. The lists
// are aligned by identity, so that one inserted or removed block does not make every later one look new;
// any block not matched is visited, so the walk never misses a change.
template <typename Visit>
void visitChanged(const BlockList& before, const BlockList& after, Visit& visit) {
  // Implicitly shared lists with the same data pointer and size hold the same blocks, so an
  // untouched subtree costs no walk.
  if (before.constData() == after.constData() && before.size() == after.size()) {
    return;
  }
  qsizetype i = 0;
  qsizetype j = 0;
  // From [A, B, C] to [A, C], B is skipped and nothing is visited; from [A, B] to [A, X, B], only
  // X is. The lookahead is one block: from [A, B, C, D] to [A, D], D is paired with B and visited
  // though unchanged, which costs only a comparison in applyFromDocument.
  while (j < after.size()) {
    if (i < before.size() && before[i] == after[j]) {
      ++i;
      ++j;
    } else if (i + 1 < before.size() && before[i + 1] == after[j]) {
      ++i;  // before[i] was removed
    } else if (i < before.size() && j + 1 < after.size() && before[i] == after[j + 1]) {
      visitChangedBlock(nullptr, after[j], visit);  // after[j] was inserted
      ++j;
    } else {
      visitChangedBlock(i < before.size() ? before[i] : nullptr, after[j], visit);
      ++i;
      ++j;
    }
  }
}

}  // namespace

QList<OwnedText> ownedTexts(const BlockList& blocks) {
  QList<OwnedText> out;
  auto collect = [&out](const QString& id, const QString& text, const TextMarks& marks) {
    out.append({id, text, marks});
  };
  visitOwned(blocks, collect);
  return out;
}

// The focus manager is kept by reference and each focus node calls it when destroyed, so it must
// outlive this object.
EditorBlockControllers::EditorBlockControllers(EditorFocusManager& focus,
                                               std::function<void(const QString&)> onFocusGained,
                                               std::function<void(const QString&)> onControllerChanged)
    : focus_(focus),
      onFocusGained_(std::move(onFocusGained)),
      onControllerChanged_(std::move(onControllerChanged)) {}

EditorBlockControllers::~EditorBlockControllers() {
  dispose();
}

BlockTextEditingController* EditorBlockControllers::obtain(const QString& id, const QString& text,
                                                           std::function<void()> onBackspace,
                                                           NewlineHandler onNewline, TextHandler onText,
                                                           const TextMarks& initialMarks, Handlers handlers) {
  // Handlers are stored by id and looked up at each change, so replacing them needs no new signal
  // connection.
  textHandlers_.insert(id, std::move(onText));
  newlineHandlers_.insert(id, std::move(onNewline));
  handlerKinds_.insert(id, handlers);
  if (const auto existing = controllers_.value(id)) {
    existing->onBackspaceAtStart = std::move(onBackspace);
    return existing.get();
  }
  auto made = std::make_shared<BlockTextEditingController>(text, initialMarks);
  made->onBackspaceAtStart = std::move(onBackspace);
  made->onOpenLink = [](const QString& href) { launchHref(href); };
  // The lambda captures this, so the connection must not outlast the block's entry. The controller
  // is its context object, which lets disposal cut it by naming the controller as receiver.
  QObject::connect(made.get(), &TextEditingController::changed, made.get(), [this, id] { onChanged(id); });
  controllers_.insert(id, made);
  // A field whose caret never moved still has one (at the end); insertion at the caret reads it.
  lastCarets_.insert(id, made->logicalCaret());
  return made.get();
}

void EditorBlockControllers::onChanged(const QString& id) {
  // Runs for document updates as well as typing, and before the lookup, so a callback that
  // disposes of the block ends the work at the null check.
  if (onControllerChanged_) {
    onControllerChanged_(id);
  }
  // A handler may end in disposal of this very controller; hold it until the handler returns.
  const std::shared_ptr<BlockTextEditingController> controller = controllers_.value(id);
  if (!controller) {
    return;
  }
  lastCarets_.insert(id, controller->logicalCaret());
  if (applyingDocument_) {
    return;
  }
  const QString text = controller->logicalText();
  // Text with a line break goes to the newline handler alone; the text handler does not receive
  // it, even when no newline handler is set.
  if (text.contains(u'\n') || text.contains(u'\r')) {
    // value() returns a copy, so the handler survives replacing or removing its own map entry
    // through obtain() or disposeBlock().
    if (const NewlineHandler handler = newlineHandlers_.value(id)) {
      handler(text);
    }
    return;
  }
  if (const TextHandler handler = textHandlers_.value(id)) {
    handler(text, controller->marks());
  }
}

BlockTextEditingController* EditorBlockControllers::controller(const QString& id) const {
  return controllers_.value(id).get();
}

EditorFocusNode& EditorBlockControllers::focusNode(const QString& id) {
  if (const auto existing = focusNodes_.value(id)) {
    return *existing;
  }
  auto node = std::make_shared<EditorFocusNode>(focus_, u"block-"_s + id, true);
  node->onFocusGained = [this, id] {
    if (onFocusGained_) {
      onFocusGained_(id);
    }
  };
  focusNodes_.insert(id, node);
  return *node;
}

bool EditorBlockControllers::isFocused(const QString& id) const {
  const auto node = focusNodes_.value(id);
  return node && node->hasFocus();
}

bool EditorBlockControllers::ownsFocusNode(const EditorFocusNode* node) const {
  for (const auto& kept : focusNodes_) {
    if (kept.get() == node) {
      return true;
    }
  }
  return false;
}

std::optional<int> EditorBlockControllers::lastCaret(const QString& id) const {
  const auto found = lastCarets_.constFind(id);
  return found == lastCarets_.constEnd() ? std::nullopt : std::optional<int>(*found);
}

void EditorBlockControllers::applyFromDocument(const QString& id, const QString& text, const TextMarks& marks,
                                               bool skipFocused) {
  const auto found = controllers_.constFind(id);
  if (found == controllers_.constEnd()) {
    return;
  }
  // Held: applying runs listeners.
  const std::shared_ptr<BlockTextEditingController> controller = *found;
  // An equal field is left alone, which preserves its caret and keeps visits to unchanged blocks
  // cheap.
  if (controller->logicalText() == text && controller->marks() == marks) {
    return;
  }
  if (skipFocused && isFocused(id)) {
    // What is being typed stays; this field no longer mirrors its block.
    unmirrored_ = true;
    return;
  }
  // The earlier value is restored, not false: a listener may start another update inside this one,
  // and the outer one must still count as applying when the inner returns.
  const bool outer = applyingDocument_;
  applyingDocument_ = true;
  controller->applyExternalEdit(text, marks);
  applyingDocument_ = outer;
}

void EditorBlockControllers::reconcile(const BlockList& blocks, bool skipFocused) {
  if (controllers_.isEmpty()) {
    return;
  }
  // A pass that does not spare the focused field brings the visited ones in line, so the mark can
  // go. Clearing it before the walk keeps a mark set by a listener meanwhile.
  if (!skipFocused) {
    unmirrored_ = false;
  }
  auto apply = [&](const QString& id, const QString& text, const TextMarks& marks) {
    applyFromDocument(id, text, marks, skipFocused);
  };
  visitOwned(blocks, apply);
}

void EditorBlockControllers::reconcileChanges(const BlockList& before, const BlockList& after) {
  if (controllers_.isEmpty()) {
    return;
  }
  // A spared field may belong to a block that is the same object in both lists, which the limited
  // walk would pass over; a full pass reaches it.
  if (unmirrored_) {
    reconcile(after, false);
    return;
  }
  auto apply = [&](const QString& id, const QString& text, const TextMarks& marks) {
    applyFromDocument(id, text, marks, false);
  };
  visitChanged(before, after, apply);
}

void EditorBlockControllers::disposeStale(const BlockList& blocks) {
  if (controllers_.isEmpty()) {
    return;
  }
  QSet<QString> kept;
  auto keep = [&](const QString& id, const QString&, const TextMarks&) {
    if (controllers_.contains(id)) {
      kept.insert(id);
    }
  };
  visitOwned(blocks, keep);
  // keys() gives a separate list, needed because disposeBlock removes entries from controllers_
  // during the loop.
  const QStringList ids = controllers_.keys();
  for (const QString& id : ids) {
    if (!kept.contains(id)) {
      disposeBlock(id);
    }
  }
}

void EditorBlockControllers::disposeBlock(const QString& id) {
  // The signal is cut explicitly because onChanged or applyFromDocument may still hold the
  // controller, and it must not call back for a block already removed.
  if (const auto controller = controllers_.take(id)) {
    QObject::disconnect(controller.get(), nullptr, controller.get(), nullptr);
  }
  // Destroying a focused node clears the manager's primary pointer through forget(), without
  // running onPrimaryChanged.
  focusNodes_.remove(id);
  lastCarets_.remove(id);
  textHandlers_.remove(id);
  newlineHandlers_.remove(id);
  handlerKinds_.remove(id);
}

// A second call finds the maps empty, so the destructor may follow an explicit dispose().
void EditorBlockControllers::dispose() {
  for (const auto& controller : std::as_const(controllers_)) {
    QObject::disconnect(controller.get(), nullptr, controller.get(), nullptr);
  }
  controllers_.clear();
  focusNodes_.clear();
  lastCarets_.clear();
  textHandlers_.clear();
  newlineHandlers_.clear();
  handlerKinds_.clear();
}

}  // namespace quelta
