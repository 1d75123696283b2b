/*
 * Creates, compares, writes and reads table blocks. Cells are rows of strings that may differ in
 * length, and columnWidths is a separate list, which fromJson matches to the length of the first
 * row. write and toJson must give the same members in the same order and replace widths that are
 * not finite in the same way. Reading is strict about structure but lenient about cell values,
 * which are turned into text.
 */
#include "features/knowledge_base/models/table_block.h"

#include "features/knowledge_base/models/json_read.h"

using namespace Qt::StringLiterals;

namespace quelta {

std::shared_ptr<const TableBlock> TableBlock::empty() {
  return std::make_shared<const TableBlock>(
      QList<QStringList>{{QString(), QString()}, {QString(), QString()}},
      QList<double>{kDefaultColumnWidth, kDefaultColumnWidth});
}

// The column is checked against its own row, as rows can be of unequal length. Outside the table
// the text is empty, the same as for an empty cell.
QString TableBlock::cellText(qsizetype row, qsizetype column) const {
  if (row < 0 || row >= cells.size() || column < 0 || column >= cells[row].size()) {
    return {};
  }
  return cells[row][column];
}

// Searches row by row and gives the first difference only. No result means either equal cells or a
// different shape, so a caller cannot take it as proof that nothing changed; widths and header
// flags are not compared.
std::optional<TableCell> TableBlock::firstChangedCell(const TableBlock& other) const {
  if (cells.size() != other.cells.size()) {
    return std::nullopt;
  }
  for (qsizetype row = 0; row < cells.size(); ++row) {
    const QStringList& mine = cells[row];
    const QStringList& theirs = other.cells[row];
    if (mine.size() != theirs.size()) {
      return std::nullopt;
    }
    for (qsizetype column = 0; column < mine.size(); ++column) {
      if (mine[column] != theirs[column]) {
        return TableCell{row, column};
      }
    }
  }
  return std::nullopt;
}

void TableBlock::write(JsonWriter& out) const {
  out.raw(u"{\"type\":\"table\",\"id\":").string(id);
  out.raw(u",\"cells\":[");
  for (qsizetype r = 0; r < cells.size(); ++r) {
    // The comma belongs to the opening of each later row: the rows {a, b} and {c} give
    // [["a","b"],["c"]], and a table without rows gives [].
    out.raw(r == 0 ? u"[" : u",[");
    for (qsizetype c = 0; c < cells[r].size(); ++c) {
      if (c > 0) {
        out.raw(u",");
      }
      out.string(cells[r][c]);
    }
    out.raw(u"]");
  }
  out.raw(u"],\"columnWidths\":[");
  for (qsizetype i = 0; i < columnWidths.size(); ++i) {
    if (i > 0) {
      out.raw(u",");
    }
    out.number(finiteOr(columnWidths[i], kDefaultColumnWidth));
  }
  out.raw(u"],\"hasHeaderRow\":").boolean(hasHeaderRow);
  out.raw(u",\"hasHeaderColumn\":").boolean(hasHeaderColumn);
  out.raw(u"}");
}

Json TableBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "table";
  object["id"] = toStdString(id);
  Json rows = Json::array();
  for (const QStringList& row : cells) {
    Json array = Json::array();
    for (const QString& cell : row) {
      array.push_back(toStdString(cell));
    }
    rows.push_back(std::move(array));
  }
  object["cells"] = std::move(rows);
  Json widths = Json::array();
  for (const double width : columnWidths) {
    widths.push_back(finiteOr(width, kDefaultColumnWidth));
  }
  object["columnWidths"] = std::move(widths);
  object["hasHeaderRow"] = hasHeaderRow;
  object["hasHeaderColumn"] = hasHeaderColumn;
  return object;
}

// Passes no id, so the copy does not share this block's.
BlockPtr TableBlock::cloneWithFreshIds() const {
  return std::make_shared<const TableBlock>(cells, columnWidths, hasHeaderRow, hasHeaderColumn);
}

std::shared_ptr<const TableBlock> TableBlock::fromJson(const Json& object, const QString& id) {
  const Json* rows = JsonRead::optArray(object, "cells");
  // The cells are the one required member; null counts as missing too.
  if (rows == nullptr) {
    throw ShapeError(u"a table lacks \"cells\""_s);
  }
  QList<QStringList> cells;
  cells.reserve(static_cast<qsizetype>(rows->size()));
  for (const Json& row : *rows) {
    if (!row.is_array()) {
      throw ShapeError(u"a table row is not an array"_s);
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(row.size()));
    for (const Json& cell : row) {
      // Numbers, booleans, null and nested values are accepted as cells: true becomes "true" and
      // null becomes "null".
      texts.append(cell.is_string() ? toQString(cell.get_ref<const std::string&>()) : plainTextOfJson(cell));
    }
    cells.append(std::move(texts));
  }
  // The first row alone sets the number of widths; longer or shorter rows below are kept as they
  // are.
  const qsizetype columnCount = cells.isEmpty() ? 0 : cells.first().size();
  const Json* stored = JsonRead::optArray(object, "columnWidths");
  QList<double> widths;
  widths.reserve(columnCount);
  for (qsizetype i = 0; i < columnCount; ++i) {
    // Missing widths are filled in: three columns with [100, 80] stored give 100, 80 and the
    // default.
    const bool has = stored != nullptr && static_cast<size_t>(i) < stored->size();
    widths.append(has ? JsonRead::toDouble((*stored)[static_cast<size_t>(i)], "columnWidths")
                      : kDefaultColumnWidth);
  }
  // Widths beyond the column count are dropped, but they must still be numbers.
  if (stored != nullptr) {
    for (size_t i = static_cast<size_t>(columnCount); i < stored->size(); ++i) {
      // The result is ignored; the call is made for the error it raises on a value that is not a
      // number.
      JsonRead::toDouble((*stored)[i], "columnWidths");
    }
  }
  return std::make_shared<const TableBlock>(std::move(cells), std::move(widths),
                                            JsonRead::boolean(object, "hasHeaderRow", false),
                                            JsonRead::boolean(object, "hasHeaderColumn", false), id);
}

}  // namespace quelta
