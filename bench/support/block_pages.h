/*
 * Builds a block page in memory whose texts and block types are the same on every run for a given
 * count. pageOf appends one fixed group of blocks until its tally reaches the count, and hands its
 * single generator to textBlock for each text it needs, nested ones included. The order of those
 * calls therefore decides every later text and type, and inserting one shifts the rest.
 */
#pragma once

// A large block page of every shape, shared by the block editor's benchmarks.
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/editor_document.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <random>

namespace quelta::bench {

inline BlockPtr textBlock(std::mt19937& random) {
  // Paragraph is listed twice, so about a third of the text blocks are paragraphs.
  static const TextBlockType types[] = {TextBlockType::paragraph,    TextBlockType::paragraph,
                                        TextBlockType::heading2,     TextBlockType::bulletList,
                                        TextBlockType::numberedList, TextBlockType::checkbox};
  QString text =
      QStringLiteral("Quarterly planning notes and a few more words ") + QString::number(random() % 100000);
  // Both ranges end within the fixed words, so they fit whatever number follows.
  TextMarks marks{{0, 9, TextMarkType::bold, std::nullopt},
                  {14, 22, TextMarkType::link, QStringLiteral("https://example.org")}};
  return std::make_shared<const TextBlock>(std::move(text), types[random() % 6], false, std::move(marks));
}

// About `count` blocks at every depth: paragraphs with marks, headings, lists, toggles with children,
// tables and columns, ending in a paragraph.
inline EditorDocument pageOf(int count) {
  std::mt19937 random(7);
  BlockList blocks;
  int made = 0;
  while (made < count) {
    for (int i = 0; i < 12; ++i) {
      blocks.append(textBlock(random));
    }
    blocks.append(std::make_shared<const ToggleBlock>(BlockList{textBlock(random), textBlock(random)}, true,
                                                      QStringLiteral("Details")));
    blocks.append(
        std::make_shared<const TableBlock>(QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")},
                                                              {QStringLiteral("c"), QStringLiteral("d")}},
                                           QList<double>{160, 160}));
    blocks.append(std::make_shared<const ColumnContainerBlock>(
        ColumnList{std::make_shared<const LayoutColumn>(BlockList{textBlock(random)}),
                   std::make_shared<const LayoutColumn>(BlockList{textBlock(random)})}));
    blocks.append(std::make_shared<const DividerBlock>());
    // Twelve texts, the toggle with its two children, the table, the column container with its two
    // texts, and the divider: 20 per round. Whole rounds are added, so a count of 50 gives 60 plus
    // the final paragraph, and 0 gives that paragraph alone. Keep the sum in step with the group
    // above.
    made += 12 + 3 + 1 + 3 + 1;
  }
  blocks.append(std::make_shared<const TextBlock>(QStringLiteral("end")));
  return EditorDocument(blocks);
}

}  // namespace quelta::bench
