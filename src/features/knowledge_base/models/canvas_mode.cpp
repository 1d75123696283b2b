/*
 * Converts a page between a block list and a scene of cards. Entering matches the blocks to the
 * stored scene's cards by block id; leaving reads the blocks back off the cards by position, so
 * moving cards reorders the page.
 */
#include "features/knowledge_base/models/canvas_mode.h"

#include "features/knowledge_base/models/text_block.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quelta::CanvasMode {

namespace {

constexpr double kCardWidth = 400.0;
constexpr double kCardHeight = 140.0;
constexpr double kCardGap = 24.0;

}  // namespace

EditorDocument enterCanvas(const EditorDocument& document) {
  if (document.mode() == EditorMode::canvas) {
    return document;
  }
  const CanvasScene old = document.canvas().value_or(CanvasScene{});
  QHash<QString, const BlockNode*> placed;
  for (const CanvasNode& node : old.nodes) {
    if (const auto* card = std::get_if<BlockNode>(&node)) {
      placed.insert(card->block->id, card);  // a later card of the same block wins
    }
  }
  CanvasScene scene;
  scene.zoom = old.zoom;
  scene.offset = old.offset;
  double nextY = 0.0;
  const BlockList& blocks = document.blocks();
  for (int i = 0; i < blocks.size(); ++i) {
    const BlockPtr& block = blocks[i];
    // The block from the list goes into its old card's place, with its list position as z. `nextY`
    // stays below the cards handled so far: one at y 100 with height 140 moves it to at least 264.
    if (const BlockNode* card = placed.value(block->id)) {
      scene.nodes.append(BlockNode(block, card->x, card->y, card->w, card->h, card->id, i, card->colorValue));
      nextY = std::max(nextY, card->y + card->h + kCardGap);
    } else {
      scene.nodes.append(BlockNode(block, 0.0, nextY, kCardWidth, kCardHeight, QString(), i));
      nextY += kCardHeight + kCardGap;
    }
  }
  // Cards are skipped here, so one whose block has left the list disappears.
  for (const CanvasNode& node : old.nodes) {
    if (!std::holds_alternative<BlockNode>(node)) {
      scene.nodes.append(node);
    }
  }
  QSet<QString> ids;
  for (const CanvasNode& node : scene.nodes) {
    ids.insert(nodeBase(node).id);
  }
  // An edge needs both ends, so those of a vanished card go with it.
  for (const CanvasEdge& edge : old.edges) {
    if (ids.contains(edge.from) && ids.contains(edge.to)) {
      scene.edges.append(edge);
    }
  }
  return document.copyWith(std::nullopt, std::move(scene), EditorMode::canvas);
}

EditorDocument exitCanvas(const EditorDocument& document) {
  if (document.mode() == EditorMode::document) {
    return document;
  }
  QList<const BlockNode*> cards;
  if (document.canvas()) {
    for (const CanvasNode& node : document.canvas()->nodes) {
      if (const auto* card = std::get_if<BlockNode>(&node)) {
        cards.append(card);
      }
    }
  }
  // The sort is stable, so cards at the same point keep their scene order.
  std::stable_sort(cards.begin(), cards.end(), [](const BlockNode* a, const BlockNode* b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  BlockList blocks;
  for (const BlockNode* card : cards) {
    blocks.append(card->block);
  }
  // A page without cards still gets one empty text block.
  if (blocks.isEmpty()) {
    blocks.append(std::make_shared<const TextBlock>(QString()));
  }
  return document.copyWith(std::move(blocks), std::nullopt, EditorMode::document);
}

}  // namespace quelta::CanvasMode
