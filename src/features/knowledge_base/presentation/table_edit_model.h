#pragma once

#include "features/knowledge_base/models/table_block.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

enum class TableLineAxis { row, column };
enum class TableLineAction { insertBefore, insertAfter, duplicate, toggleHeader, remove };

struct TableLineMenuItem {
  TableLineAction action;
  QString text;
  bool enabled = true;
  bool danger = false;  // drawn in the danger colour while enabled

  bool operator==(const TableLineMenuItem&) const = default;
};

// The items of a row's or a column's menu; the header toggle only for the first line.
QList<TableLineMenuItem> tableLineMenuItems(TableLineAxis axis, bool isHeader, bool isFirstLine,
                                            bool canDelete, bool russian);

// The table block's working copy while it is shown. Every edit leaves as a fresh copy through `emit`,
// cell text as a text edit and everything else as a structural change. Each cell carries a field id: the
// field that edits it (and its caret) lives as long as the id, so typing and blocks of the same shape keep
// the ids, and a new shape gives every cell a new one.
//
// A stored table whose rows differ in length is made rectangular here (short rows end in empty cells, as
// wide as the longest row), and a table without rows gets one row, so no line is ever read past its end.
// The empty cells added stay within kMaxPaddingCells: a table from elsewhere whose rows differ wildly in
// length would otherwise grow with the square of its size. Past that, fewer columns are shown, and each row
// keeps its further cells (and the table its further widths) hidden and unchanged, written back as they were.
class TableEditModel {
 public:
  using Emit = std::function<void(const std::shared_ptr<const TableBlock>& block, bool isStructural)>;

  static constexpr double kMinColumnWidth = 60.0;
  static constexpr double kMaxColumnWidth = 600.0;
  static constexpr double kGripSize = 18.0;
  static constexpr double kAddBarSize = 24.0;
  // The add-column bar's height counts a fixed height per row, whatever the rows' real heights.
  static constexpr double kRowHeightHint = 44.0;
  // The most empty cells that opening a ragged table adds.
  static constexpr qsizetype kMaxPaddingCells = 10'000;

  TableEditModel(const TableBlock& block, Emit emit);

  enum class Update { sameShape, newShape };
  // A block from outside (the editor's echo, an undo, a remote change). The same shape keeps every field
  // id; another shape makes new fields; the focused and hovered cells are left as they are.
  Update setBlock(const TableBlock& block);

  qsizetype rowCount() const { return cells_.size(); }
  qsizetype columnCount() const { return cells_.isEmpty() ? 0 : cells_.first().size(); }
  QString text(qsizetype row, qsizetype column) const;
  quint64 fieldId(qsizetype row, qsizetype column) const;
  const QList<double>& columnWidths() const { return widths_; }
  double gridWidth() const;
  double rowsHeightHint() const { return double(rowCount()) * kRowHeightHint; }
  bool hasHeaderRow() const { return hasHeaderRow_; }
  bool hasHeaderColumn() const { return hasHeaderColumn_; }
  bool isHeaderCell(qsizetype row, qsizetype column) const {
    return (hasHeaderRow_ && row == 0) || (hasHeaderColumn_ && column == 0);
  }
  // The table as it now stands, with the block's id.
  std::shared_ptr<const TableBlock> snapshot() const;

  // --- Focus: the cell last chosen, (-1, -1) for none.
  int focusedRow() const { return focusedRow_; }
  int focusedColumn() const { return focusedColumn_; }
  // False (and nothing recorded) for a cell outside the table; (-1, -1) clears the focused cell.
  bool focusCell(qsizetype row, qsizetype column);
  // Tab and Shift+Tab: the cell focused, none at the last (first) cell, where the focus stays.
  std::optional<TableCell> focusNext(qsizetype row, qsizetype column);
  std::optional<TableCell> focusPrevious(qsizetype row, qsizetype column);

  // --- Edits. Each answers whether it changed anything (and so emitted).
  bool editCell(qsizetype row, qsizetype column, const QString& text);
  bool insertRow(qsizetype at);
  bool duplicateRow(qsizetype row);
  bool deleteRow(qsizetype row);
  bool toggleHeaderRow();
  bool insertColumn(qsizetype at);
  bool duplicateColumn(qsizetype column);
  bool deleteColumn(qsizetype column);
  bool toggleHeaderColumn();
  // The dragged line lands just before the line it is dropped on.
  bool reorderRow(qsizetype from, qsizetype to);
  bool reorderColumn(qsizetype from, qsizetype to);
  // Follows a resize drag without emitting: each delta is added to the already clamped width.
  bool resizeColumn(qsizetype column, double delta);
  // The end of a resize drag: one structural change.
  void endResize();

  QList<TableLineMenuItem> menuItems(TableLineAxis axis, qsizetype index, bool russian) const;
  bool runMenuAction(TableLineAxis axis, qsizetype index, TableLineAction action);

 private:
  struct Cell {
    QString text;
    quint64 field = 0;
  };
  using Row = QList<Cell>;

  // `shown`: the columns to show, else as many as the padding budget allows.
  void rebuildFrom(const TableBlock& block, std::optional<qsizetype> shown = std::nullopt);
  // The texts as the blocks handed out hold them, kept beside the cells so a keystroke copies one row.
  void syncTexts();
  Cell newCell(const QString& text = {}) { return Cell{text, ++nextField_}; }
  void structuralChange(bool resetFocus = true);
  // Rows and the longest row's length (at least one each).
  static std::pair<qsizetype, qsizetype> shapeOf(const TableBlock& block);
  static qsizetype columnsToShow(const TableBlock& block, qsizetype longest);
  // The same for the working copy, hidden cells included.
  std::pair<qsizetype, qsizetype> workingShape() const;
  static qsizetype reorderTarget(qsizetype from, qsizetype to) { return from < to ? to - 1 : to; }

  Emit emit_;
  QString id_;
  QList<Row> cells_;
  // Per row, the cells past the shown columns, kept as they were read.
  QList<QStringList> hidden_;
  QList<QStringList> texts_;
  QList<double> widths_;
  QList<double> hiddenWidths_;
  bool hasHeaderRow_ = false;
  bool hasHeaderColumn_ = false;
  std::pair<qsizetype, qsizetype> blockShape_;
  int focusedRow_ = -1;
  int focusedColumn_ = -1;
  quint64 nextField_ = 0;
  bool resized_ = false;
};

}  // namespace quelta
