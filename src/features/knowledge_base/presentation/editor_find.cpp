/*
 * Keeps the matches of a query over a list of texts and steps through them, and collects those
 * texts from a document. EditorFind::findSources flattens the page into sources, setSources hands
 * them to the controller, and recompute rebuilds the match list from them and the query. Opening
 * does not search by itself: close drops the sources, so they must be set again after open. A
 * change calls notify last, once the state is complete.
 */
#include "features/knowledge_base/presentation/editor_find.h"

#include "features/knowledge_base/models/block_path.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

namespace quelta {

std::optional<EditorFindMatch> EditorFindController::currentMatch() const {
  if (currentIndex_ < 0 || currentIndex_ >= matches_.size()) {
    return std::nullopt;
  }
  return matches_[currentIndex_];
}

QString EditorFindController::counterText() const {
  if (query_.isEmpty()) {
    return {};
  }
  // currentIndex_ is -1 without matches, so a query that finds nothing shows 0/0.
  return QString::number(currentIndex_ + 1) + u'/' + QString::number(matches_.size());
}

void EditorFindController::open() {
  isOpen_ = true;
  ++focusRequest_;
  ++revealRevision_;
  notify();
}

void EditorFindController::close() {
  if (!isOpen_) {
    return;
  }
  isOpen_ = false;
  // query_ stays for the next opening. With the stored sources gone, the next non-empty list
  // differs from them, so setSources searches again.
  sources_.clear();
  matches_.clear();
  currentIndex_ = -1;
  notify();
}

void EditorFindController::toggle() {
  if (isOpen_) {
    close();
  } else {
    open();
  }
}

void EditorFindController::setQuery(const QString& query) {
  if (query == query_) {
    return;
  }
  query_ = query;
  ++revealRevision_;
  recompute(false);
}

void EditorFindController::setSources(QList<EditorFindSource> sources) {
  if (sources == sources_) {
    return;
  }
  sources_ = std::move(sources);
  recompute(true);
}

std::optional<FindHighlight> EditorFindController::highlightFor(const QString& sourceId) const {
  if (!isOpen_ || query_.isEmpty()) {
    return std::nullopt;
  }
  const std::optional<EditorFindMatch> current = currentMatch();
  // An ordinal of -1 says that the current match lies in another source or that there is none; the
  // query is passed on either way.
  return FindHighlight{query_, current && current->sourceId == sourceId ? current->ordinal : -1};
}

void EditorFindController::step(int delta) {
  if (matches_.isEmpty()) {
    return;
  }
  const int count = int(matches_.size());
  // Adding count keeps the remainder from going negative: from index 0 of 3, a step of -1 gives
  // (-1 + 3) % 3 = 2, the last match.
  currentIndex_ = ((currentIndex_ + delta) % count + count) % count;
  ++revealRevision_;
  notify();
}

void EditorFindController::recompute(bool keepCurrent) {
  // Copied before the list is cleared, then found again by source and ordinal, not by index: if an
  // earlier source gains a match, the current one goes from index 2 to 3 and stays current. When
  // it is gone, the first match takes over.
  const std::optional<EditorFindMatch> previous = keepCurrent ? currentMatch() : std::nullopt;
  matches_.clear();
  if (!query_.isEmpty()) {
    for (const EditorFindSource& source : std::as_const(sources_)) {
      const qsizetype found = findMatchRanges(source.text, query_).size();
      for (int k = 0; k < found; ++k) {
        matches_.append({source.id, k});
      }
    }
  }
  currentIndex_ = previous ? int(matches_.indexOf(*previous)) : -1;
  if (currentIndex_ < 0 && !matches_.isEmpty()) {
    currentIndex_ = 0;
  }
  notify();
}

void EditorFindController::notify() {
  if (onChanged) {
    onChanged();
  }
}

namespace EditorFind {

namespace {

void walk(const BlockList& blocks, QList<EditorFindSource>& sources) {
  for (const BlockPtr& block : blocks) {
    if (const auto* text = blockAs<TextBlock>(block)) {
      sources.append({block->id, text->text});
    } else if (const auto* toggle = blockAs<ToggleBlock>(block)) {
      sources.append({block->id, toggle->title});
    }
    for (const BlockList& list : childListsOf(block)) {
      walk(list, sources);
    }
  }
}

}  // namespace

QList<EditorFindSource> findSources(const EditorDocument& document, const std::optional<QString>& title) {
  QList<EditorFindSource> sources;
  if (title) {
    sources.append({kPageTitleFindSourceId, *title});
  }
  walk(document.blocks(), sources);
  return sources;
}

std::optional<QString> toggleHiding(const EditorDocument& document, const QString& blockId) {
  const std::optional<BlockPath> path = BlockTree::pathOf(document, blockId);
  if (!path || path->isTopLevel()) {
    return std::nullopt;
  }
  // Only the top-level ancestor is tested, even when the block lies several levels down.
  const BlockPtr root = BlockTree::blockAt(document, BlockPath(path->rootIndex));
  const auto* toggle = blockAs<ToggleBlock>(root);
  if (toggle == nullptr || toggle->expanded) {
    return std::nullopt;
  }
  return root->id;
}

}  // namespace EditorFind

}  // namespace quelta
