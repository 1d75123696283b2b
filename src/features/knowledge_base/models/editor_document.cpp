#include "features/knowledge_base/models/editor_document.h"

namespace quelta {

EditorDocument::EditorDocument(BlockList blocks, qint64 version, EditorMode mode,
                               std::optional<CanvasScene> canvas, bool showTitle)
    : d_(std::make_shared<const Data>(Data{version, mode, std::move(blocks), std::move(canvas), showTitle})) {
}

EditorDocument EditorDocument::copyWith(std::optional<BlockList> blocks, std::optional<CanvasScene> canvas,
                                        std::optional<EditorMode> mode, std::optional<bool> showTitle) const {
  return EditorDocument(blocks ? std::move(*blocks) : d_->blocks, d_->version, mode.value_or(d_->mode),
                        canvas ? std::move(canvas) : d_->canvas, showTitle.value_or(d_->showTitle));
}

}  // namespace quelta
