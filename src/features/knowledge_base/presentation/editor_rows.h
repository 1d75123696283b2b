#pragma once

#include "features/knowledge_base/models/editor_document.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quelta {

// How a row of the block list is drawn.
enum class EditorRowKind {
  text,  // a text block, live or read-only
  callout,
  code,
  toggle,       // a top-level toggle's title
  toggleEmpty,  // the line under an open toggle without children
  divider,
  unknown,
  placeholder,  // a kind drawn by a later view (table, image, sub-page, inline database, nested toggle)
  columns,      // a column container; its blocks are rows of their columns
};

// One row of the block list: a top-level block, a child of an open top-level toggle, a column container,
// or a block of one of its columns (drawn by the container's view, one list per column).
struct EditorRow {
  QString key;  // the block's id; an empty toggle's line takes the toggle's id and a suffix
  EditorRowKind kind = EditorRowKind::text;
  BlockPtr block;       // the toggle itself for its empty line
  int rootIndex = 0;    // the top-level block the row belongs to
  bool nested = false;  // inside a toggle or a column
  bool toggleChild = false;
  bool live = false;
  bool selected = false;
  bool open = false;  // a toggle shown open
  QString container;  // the column container holding the row; empty for the block list's own rows
  QString columnId;   // the id of its column there

  // Rows compare by the very block, so an unchanged block is never looked at again.
  bool operator==(const EditorRow& o) const {
    return key == o.key && kind == o.kind && block == o.block && rootIndex == o.rootIndex &&
           nested == o.nested && toggleChild == o.toggleChild && live == o.live && selected == o.selected &&
           open == o.open && container == o.container && columnId == o.columnId;
  }
};

// The rows of a document: the live block's row is marked, a selected top-level index marks its row.
QList<EditorRow> buildEditorRows(const EditorDocument& document, const std::optional<QString>& liveBlockId,
                                 const QSet<int>& selected);

// The rows of one top-level block alone, as buildEditorRows makes them.
QList<EditorRow> buildRootRows(const EditorDocument& document, int rootIndex,
                               const std::optional<QString>& liveBlockId, const QSet<int>& selected);

// An edit that stayed inside one top-level block, without walking the other rows: that block's rows take
// `next` in place when they are the same rows by key and order. Returns the positions of the rows that
// changed, or none when the rows came or went (the caller builds them all).
std::optional<QList<int>> replaceRootRows(QList<EditorRow>& rows, int rootIndex,
                                          const QList<EditorRow>& next);

}  // namespace quelta
