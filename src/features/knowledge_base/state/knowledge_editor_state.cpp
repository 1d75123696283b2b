/*
 * Builds the first state of an editor page, copying a stored item or starting a blank page under a
 * reserved id.
 */
#include "features/knowledge_base/state/knowledge_editor_state.h"

namespace quelta {

KnowledgeEditorState KnowledgeEditorState::initial(const QStringList& initialTagIds,
                                                   const std::optional<KnowledgeItem>& item,
                                                   const QString& newPageId, const DateTime& now) {
  KnowledgeEditorState state;
  // The item field stays empty here, which is how the editor's save knows to add the page rather
  // than update it.
  if (!item) {
    state.id = newPageId;
    state.selectedTagIds = initialTagIds;
    state.createdAt = now;
    return state;
  }
  state.id = item->id;
  state.title = item->title;
  state.content = item->content;
  state.selectedTagIds = item->tagIds;
  state.selectedIconName = item->iconName;
  state.selectedColorValue = item->colorValue;
  state.isFavorite = item->isFavorite;
  state.isFullWidth = item->isFullWidth;
  state.hideFromGraph = item->hideFromGraph;
  state.createdAt = item->createdAt;
  state.lastSavedAt = item->updatedAt;
  // The whole item is kept because later saves take their sort order from it.
  state.item = item;
  state.parentId = item->parentId;
  return state;
}

}  // namespace quelta
