#pragma once

#include "features/knowledge_base/models/editor_block.h"

#include <QStringList>

namespace quelta {

struct TableCell {
  qsizetype row = 0;
  qsizetype column = 0;
  bool operator==(const TableCell&) const = default;
};

// Rows of text cells. Rows read from a stored document may differ in length; a cell beyond the end of
// its row reads as empty.
class TableBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::table;

  TableBlock(QList<QStringList> cells, QList<double> columnWidths, bool hasHeaderRow = false,
             bool hasHeaderColumn = false, QString id = {})
      : EditorBlock(std::move(id)),
        cells(std::move(cells)),
        columnWidths(std::move(columnWidths)),
        hasHeaderRow(hasHeaderRow),
        hasHeaderColumn(hasHeaderColumn) {}

  static constexpr double kDefaultColumnWidth = 160.0;

  // Two rows of two empty cells, both columns 160 wide.
  static std::shared_ptr<const TableBlock> empty();

  QList<QStringList> cells;
  QList<double> columnWidths;  // logical pixels, one per column
  bool hasHeaderRow = false;
  bool hasHeaderColumn = false;

  // A copy with the same id, cells, widths and flags.
  std::shared_ptr<const TableBlock> copy() const { return std::make_shared<const TableBlock>(*this); }

  // The number of cells in the first row; 0 without rows.
  qsizetype columnCount() const { return cells.isEmpty() ? 0 : cells.first().size(); }
  // The text of a cell; "" for a position outside the table or beyond the end of a short row.
  QString cellText(qsizetype row, qsizetype column) const;
  // The first cell whose text differs from `other`'s; none when the shapes differ or nothing does.
  std::optional<TableCell> firstChangedCell(const TableBlock& other) const;

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  void write(JsonWriter& out) const override;
  BlockPtr cloneWithFreshIds() const override;
  static std::shared_ptr<const TableBlock> fromJson(const Json& object, const QString& id);
};

}  // namespace quelta
