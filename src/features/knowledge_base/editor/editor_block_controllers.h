#pragma once

#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/editor/editor_focus.h"
#include "features/knowledge_base/models/editor_block.h"
#include "features/knowledge_base/models/text_mark.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quelta {

// A text the editor keeps a controller for: a text block's text or a toggle's title (no marks).
struct OwnedText {
  QString id;
  QString text;
  TextMarks marks;
};

// The owned texts of a block list in document order: text blocks, each toggle's title followed by its
// children's, and the blocks of each column in column order.
QList<OwnedText> ownedTexts(const BlockList& blocks);

// The editor's text controllers and focus nodes, one per block id, made the first time a block is shown
// editable and kept while the block exists, so that undo, redo and remote changes update a field in place
// and its caret survives.
class EditorBlockControllers {
 public:
  using TextHandler = std::function<void(const QString& text, const TextMarks& marks)>;
  using NewlineHandler = std::function<void(const QString& text)>;
  // Which field the handlers given to obtain() serve.
  enum class Handlers { text, toggleTitle };

  EditorBlockControllers(EditorFocusManager& focus, std::function<void(const QString&)> onFocusGained,
                         std::function<void(const QString&)> onControllerChanged = {});
  ~EditorBlockControllers();
  EditorBlockControllers(const EditorBlockControllers&) = delete;
  EditorBlockControllers& operator=(const EditorBlockControllers&) = delete;

  // The handlers replace earlier ones; an existing controller keeps its text and marks and only takes the
  // new backspace callback.
  BlockTextEditingController* obtain(const QString& id, const QString& text,
                                     std::function<void()> onBackspace, NewlineHandler onNewline,
                                     TextHandler onText, const TextMarks& initialMarks = {},
                                     Handlers handlers = Handlers::text);
  BlockTextEditingController* controller(const QString& id) const;
  // Whether the block's controller exists with handlers of that kind, so that an owner who always passes the
  // same handlers for a kind need not build them again.
  bool holds(const QString& id, Handlers handlers) const {
    const auto found = handlerKinds_.constFind(id);
    return found != handlerKinds_.constEnd() && *found == handlers;
  }
  EditorFocusNode& focusNode(const QString& id);
  bool isFocused(const QString& id) const;
  bool ownsFocusNode(const EditorFocusNode* node) const;
  // The last caret a block's field reported, in logical offsets.
  std::optional<int> lastCaret(const QString& id) const;
  void setLastCaret(const QString& id, int caret) { lastCarets_.insert(id, caret); }

  // Controllers whose text or marks differ from the document take them (the caret goes to the end of what
  // changed); with skipFocused a block whose own focus node holds focus keeps what is being typed.
  void reconcile(const BlockList& blocks, bool skipFocused);
  // The same for a step from `before` to `after` when the controllers mirrored `before`: only blocks that
  // are not the very same objects in both are looked at (all of them while a field is known not to mirror
  // its block).
  void reconcileChanges(const BlockList& before, const BlockList& after);
  // A document came from elsewhere than the controllers; the next step compares everything.
  void markUnmirrored() { unmirrored_ = true; }
  void disposeStale(const BlockList& blocks);
  void disposeBlock(const QString& id);
  void dispose();

  bool contains(const QString& id) const { return controllers_.contains(id); }
  qsizetype size() const { return controllers_.size(); }

 private:
  void onChanged(const QString& id);
  void applyFromDocument(const QString& id, const QString& text, const TextMarks& marks, bool skipFocused);

  EditorFocusManager& focus_;
  std::function<void(const QString&)> onFocusGained_;
  std::function<void(const QString&)> onControllerChanged_;
  QHash<QString, std::shared_ptr<BlockTextEditingController>> controllers_;
  QHash<QString, std::shared_ptr<EditorFocusNode>> focusNodes_;
  QHash<QString, TextHandler> textHandlers_;
  QHash<QString, NewlineHandler> newlineHandlers_;
  // Kept with the controllers: an id here always has a controller.
  QHash<QString, Handlers> handlerKinds_;
  QHash<QString, int> lastCarets_;
  // Text put in from the document is not an edit: its handlers are not run while it is applied.
  bool applyingDocument_ = false;
  bool unmirrored_ = false;
};

}  // namespace quelta
