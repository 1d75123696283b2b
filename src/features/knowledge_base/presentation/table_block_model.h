/*
 * Exposes a TableEditModel to QML as bindable properties and invokable calls. The inline reads go
 * straight through to the wrapped model and give a neutral answer while there is none. A QML
 * binding can't track the result of a function such as text() or isHeader(), so the change signals
 * and the two revision counters tell it when to ask again. Rows, columns and menu actions arrive
 * as plain ints, where the wrapped model takes qsizetype and enums.
 */
#pragma once

#include "features/knowledge_base/presentation/editor_row_model.h"
#include "features/knowledge_base/presentation/table_edit_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <memory>

namespace quelta {

class KnowledgeEditorModel;

// What a table block's view draws and asks: the working copy of its table, handed to the page's editor
// on every change (cell text as typing, the rest as a step of its own). The grid's cells are drawn from
// `shapeRevision` (a new shape draws the cells anew) and `textRevision` (texts changed in place).
class TableBlockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::KnowledgeEditorModel* editor MEMBER editor_ NOTIFY editorChanged)
  Q_PROPERTY(quelta::TextBlockValue block READ block WRITE setBlock NOTIFY shapeChanged)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY editorChanged)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY shapeChanged)
  Q_PROPERTY(int columnCount READ columnCount NOTIFY shapeChanged)
  Q_PROPERTY(QList<double> columnWidths READ columnWidths NOTIFY widthsChanged)
  Q_PROPERTY(double gridWidth READ gridWidth NOTIFY widthsChanged)
  Q_PROPERTY(double rowsHeightHint READ rowsHeightHint NOTIFY shapeChanged)
  Q_PROPERTY(bool hasHeaderRow READ hasHeaderRow NOTIFY textsChanged)
  Q_PROPERTY(bool hasHeaderColumn READ hasHeaderColumn NOTIFY textsChanged)
  Q_PROPERTY(int focusedRow READ focusedRow NOTIFY focusChanged)
  Q_PROPERTY(int focusedColumn READ focusedColumn NOTIFY focusChanged)
  Q_PROPERTY(int shapeRevision READ shapeRevision NOTIFY shapeChanged)
  Q_PROPERTY(int textRevision READ textRevision NOTIFY textsChanged)

 public:
  explicit TableBlockModel(QObject* parent = nullptr);
  ~TableBlockModel() override;

  TextBlockValue block() const { return block_; }
  void setBlock(const TextBlockValue& value);
  // Without a model the table reads as zero by zero, so a view that counts on these has no cells
  // to draw.
  int rowCount() const { return model_ ? int(model_->rowCount()) : 0; }
  int columnCount() const { return model_ ? int(model_->columnCount()) : 0; }
  QList<double> columnWidths() const { return model_ ? model_->columnWidths() : QList<double>{}; }
  double gridWidth() const { return model_ ? model_->gridWidth() : 0; }
  double rowsHeightHint() const { return model_ ? model_->rowsHeightHint() : 0; }
  bool hasHeaderRow() const { return model_ && model_->hasHeaderRow(); }
  bool hasHeaderColumn() const { return model_ && model_->hasHeaderColumn(); }
  // -1 is also what TableEditModel reports for no focused cell, so a view needs no separate test
  // for a missing model.
  int focusedRow() const { return model_ ? model_->focusedRow() : -1; }
  int focusedColumn() const { return model_ ? model_->focusedColumn() : -1; }
  int shapeRevision() const { return shapeRevision_; }
  int textRevision() const { return textRevision_; }

  // An index outside the table gets empty text from TableEditModel, not a read past the end of a
  // row.
  Q_INVOKABLE QString text(int row, int column) const {
    return model_ ? model_->text(row, column) : QString();
  }
  // Decided by position and the two header flags: with both on, (0, 3) and (2, 0) are headers and
  // (2, 3) is not.
  Q_INVOKABLE bool isHeader(int row, int column) const { return model_ && model_->isHeaderCell(row, column); }
  Q_INVOKABLE void editCell(int row, int column, const QString& text);
  Q_INVOKABLE void focusCell(int row, int column);
  Q_INVOKABLE void focusNext(int row, int column);
  Q_INVOKABLE void focusPrevious(int row, int column);
  // The focused cell lost its field's focus.
  Q_INVOKABLE void leaveCell(int row, int column);
  Q_INVOKABLE void insertRow(int at);
  Q_INVOKABLE void insertColumn(int at);
  Q_INVOKABLE void reorderRow(int from, int to);
  Q_INVOKABLE void reorderColumn(int from, int to);
  // TableEditModel changes its width on each delta but emits nothing; endResize() is what emits
  // the result, so a drag has to end with that call.
  Q_INVOKABLE void resizeColumn(int column, double delta);
  Q_INVOKABLE void endResize();
  // The line menu: {action, text, enabled, danger} per item; `axis` 0 rows, 1 columns.
  Q_INVOKABLE QVariantList menuItems(int axis, int index) const;
  Q_INVOKABLE void runMenuAction(int axis, int index, int action);
  Q_INVOKABLE void deleteTable();

 Q_SIGNALS:
  void editorChanged();
  void shapeChanged();
  void widthsChanged();
  void textsChanged();
  void focusChanged();

 private:
  // Takes the same parameters as TableEditModel::Emit: `isStructural` is false for cell text and
  // true for the other changes.
  void handOut(const std::shared_ptr<const TableBlock>& table, bool isStructural);
  void afterStructural();

  // Not owned: the QPointer turns null when the editor is destroyed, so test it before each use.
  QPointer<KnowledgeEditorModel> editor_;
  bool russian_ = false;
  TextBlockValue block_;
  std::unique_ptr<TableEditModel> model_;
  int shapeRevision_ = 0;
  int textRevision_ = 0;
  int lastFocusRow_ = -1;
  int lastFocusColumn_ = -1;
  bool handingOut_ = false;
};

}  // namespace quelta
