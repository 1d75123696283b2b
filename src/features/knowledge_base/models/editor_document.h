#pragma once

#include "features/knowledge_base/models/canvas_scene.h"
#include "features/knowledge_base/models/editor_block.h"

#include <memory>
#include <optional>

namespace quelta {

enum class EditorMode { document, canvas };

// A page's content: its blocks in reading order and, for a page drawn as a canvas, its scene. The scene is
// kept while the page is in document mode so that a return to canvas mode finds the old layout.
//
// A document is a handle to immutable data: copying it gives the same document (`isSameAs`), and every
// change builds a new one that shares the untouched blocks.
class EditorDocument {
 public:
  explicit EditorDocument(BlockList blocks, qint64 version = 1, EditorMode mode = EditorMode::document,
                          std::optional<CanvasScene> canvas = std::nullopt, bool showTitle = true);

  qint64 version() const { return d_->version; }
  EditorMode mode() const { return d_->mode; }
  const BlockList& blocks() const { return d_->blocks; }
  const std::optional<CanvasScene>& canvas() const { return d_->canvas; }
  bool showTitle() const { return d_->showTitle; }

  // Absent arguments keep the field; the version is always kept and a canvas cannot be removed.
  EditorDocument copyWith(std::optional<BlockList> blocks, std::optional<CanvasScene> canvas = std::nullopt,
                          std::optional<EditorMode> mode = std::nullopt,
                          std::optional<bool> showTitle = std::nullopt) const;
  EditorDocument withBlocks(BlockList blocks) const { return copyWith(std::move(blocks)); }

  bool isSameAs(const EditorDocument& other) const { return d_ == other.d_; }

  // The block list of a document nobody else holds, for the next edit to write its top-level list over
  // (see BlockTree::replaceAt): on a large page a fresh list per keystroke makes the allocator hand memory
  // back to the system and fault it in again. An empty list when the document is held elsewhere.
  static BlockList releaseStorage(EditorDocument&& document);

 private:
  struct Data {
    qint64 version = 1;
    EditorMode mode = EditorMode::document;
    BlockList blocks;
    std::optional<CanvasScene> canvas;
    bool showTitle = true;
  };
  std::shared_ptr<const Data> d_;
};

}  // namespace quelta
