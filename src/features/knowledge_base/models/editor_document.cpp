/*
 * Builds document handles and recovers the block list from one given up; each construction
 * allocates a new record, so a copyWith result is never isSameAs its source, even when no field
 * changed.
 */
#include "features/knowledge_base/models/editor_document.h"

namespace quelta {

// The data is made mutable so that releaseStorage may take the list of a document held nowhere else.
EditorDocument::EditorDocument(BlockList blocks, qint64 version, EditorMode mode,
                               std::optional<CanvasScene> canvas, bool showTitle)
    : d_(std::make_shared<Data>(Data{version, mode, std::move(blocks), std::move(canvas), showTitle})) {}

EditorDocument EditorDocument::copyWith(std::optional<BlockList> blocks, std::optional<CanvasScene> canvas,
                                        std::optional<EditorMode> mode, std::optional<bool> showTitle) const {
  // QList shares its storage implicitly, so keeping the old blocks does not copy the list's
  // elements.
  return EditorDocument(blocks ? std::move(*blocks) : d_->blocks, d_->version, mode.value_or(d_->mode),
                        canvas ? std::move(canvas) : d_->canvas, showTitle.value_or(d_->showTitle));
}

BlockList EditorDocument::releaseStorage(EditorDocument&& document) {
  // Moving the handle into a local leaves the caller's document null, so its accessors must not be
  // called afterwards.
  const std::shared_ptr<const Data> d = std::move(document.d_);
  BlockList storage;
  if (d && d.use_count() == 1) {
    storage = std::move(const_cast<Data&>(*d).blocks);
  }
  return storage;
}

}  // namespace quelta
