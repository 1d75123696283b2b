/*
 * Builds small block trees for tests and prints them as one line, so that a test can compare a
 * whole structure with a string. The builders return shared const blocks, which nest through their
 * child lists, and outline and outlineOf call each other to walk back down such a tree.
 */
#pragma once

#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/editor_document.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <QStringList>

namespace quelta::fixtures {

// A paragraph whose id is its text, so outlines and ids read alike.
inline BlockPtr para(const QString& text, TextBlockType type = TextBlockType::paragraph) {
  // The text is passed again as the id, so paragraphs with equal text also have equal ids.
  return std::make_shared<const TextBlock>(text, type, false, TextMarks{}, text);
}

inline BlockPtr toggle(const QString& id, BlockList children) {
  return std::make_shared<const ToggleBlock>(std::move(children), true, QString(), id);
}

inline BlockPtr columns(const QString& id, QList<BlockList> lists) {
  ColumnList list;
  int n = 0;
  for (BlockList& blocks : lists) {
    // Column ids are the container's id plus a running number: "C" gives C0, C1 and so on.
    list.append(std::make_shared<const LayoutColumn>(std::move(blocks), 1.0, id + QString::number(n++)));
  }
  return std::make_shared<const ColumnContainerBlock>(std::move(list), id);
}

inline BlockPtr divider(const QString& id) {
  return std::make_shared<const DividerBlock>(id);
}

// Declared early because outlineOf below calls it, and it calls outlineOf in turn.
QString outline(const BlockList& blocks);

// A compact picture of a block list: texts of text blocks, "-" for a divider, T[...] for a toggle,
// C(...|...) for columns, "?" for anything else; e.g. "A, T[B, C], C(X|Y, Z)".
inline QString outlineOf(const BlockPtr& block) {
  if (const auto* text = blockAs<TextBlock>(block)) {
    return text->text;
  }
  if (blockAs<DividerBlock>(block) != nullptr) {
    return QStringLiteral("-");
  }
  if (const auto* t = blockAs<ToggleBlock>(block)) {
    // The letter before the bracket is the toggle's id, while columns print a fixed C and leave
    // their ids out.
    return t->id + QLatin1Char('[') + outline(t->children) + QLatin1Char(']');
  }
  if (const auto* c = blockAs<ColumnContainerBlock>(block)) {
    QStringList parts;
    for (const ColumnPtr& column : c->columns) {
      parts.append(outline(column->blocks));
    }
    return QStringLiteral("C(") + parts.join(QLatin1Char('|')) + QLatin1Char(')');
  }
  return QStringLiteral("?");
}

// An empty list gives an empty string, so a childless toggle "T" reads "T[]".
inline QString outline(const BlockList& blocks) {
  QStringList parts;
  for (const BlockPtr& block : blocks) {
    parts.append(outlineOf(block));
  }
  return parts.join(QStringLiteral(", "));
}

inline QString outline(const EditorDocument& document) {
  return outline(document.blocks());
}

// One paragraph per text: the texts A and B outline as "A, B".
inline EditorDocument docOf(const QStringList& texts) {
  BlockList blocks;
  for (const QString& text : texts) {
    blocks.append(para(text));
  }
  return EditorDocument(blocks);
}

}  // namespace quelta::fixtures
