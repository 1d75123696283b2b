#pragma once

#include "features/knowledge_base/database/database_block_controller.h"
#include "features/knowledge_base/database/database_qml.h"
#include "features/knowledge_base/database/db_gallery_cards.h"
#include "shared/text_input/text_editing_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace quelta {

class KnowledgeBloc;

// One record, carried to a row delegate: its id, title and values.
struct DbRowValue {
  Q_GADGET
  QML_VALUE_TYPE(dbRow)
  Q_PROPERTY(QString id READ id)
  Q_PROPERTY(QString title READ title)

 public:
  DbRowPtr row;
  QString id() const { return row ? row->id : QString(); }
  QString title() const { return row ? row->cachedTitle : QString(); }
  Q_INVOKABLE quelta::DbCellValue value(const QString& columnId) const;
  bool operator==(const DbRowValue&) const = default;
};

// The records of a block in stored order, changed in place: a new list is diffed by record id, so a moved
// record keeps its delegate (and the editor and caret in it) and an edited one is changed where it is.
class DbTableRowModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by the database block")

 public:
  enum Role { RowIdRole = Qt::UserRole + 1, TitleRole, RowRole };
  explicit DbTableRowModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setRows(const QList<DbRowPtr>& rows);
  const QList<DbRowPtr>& rows() const { return rows_; }

 private:
  bool updateInPlace(const QList<DbRowPtr>& next);

  QList<DbRowPtr> rows_;
};

class DatabaseBlockModel;

// The database title's text: every edit becomes the block's title at once; Backspace at its start
// removes the empty block above (when the host allows it) and a title from the host replaces the text
// only when it changed.
class DbTitleController : public TextEditingController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by the database block")

 public:
  explicit DbTitleController(DatabaseBlockModel& owner) : owner_(owner) {}

  void editFromField(const TextEditingValue& fieldValue) override;
  bool backspaceAtStart() override;
  // Enter: with the caret collapsed at the start and a host that inserts blocks, inserts an empty block
  // above and answers true; false means editing is complete and the field lets the focus go.
  Q_INVOKABLE bool enter();

 private:
  DatabaseBlockModel& owner_;
};

// The database block as QML sees it: the block's values as properties and every action of the views and
// menus as an invokable naming records, columns and templates by id. Made by the page that holds the block.
class DatabaseBlockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the page that holds the block")
  Q_PROPERTY(QString blockId READ blockId CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY blockChanged)
  Q_PROPERTY(QVariantList views READ views NOTIFY blockChanged)
  Q_PROPERTY(QString activeViewId READ activeViewId NOTIFY blockChanged)
  Q_PROPERTY(QVariantMap activeView READ activeView NOTIFY blockChanged)
  Q_PROPERTY(int activeViewType READ activeViewType NOTIFY blockChanged)
  Q_PROPERTY(QVariantList columns READ columns NOTIFY blockChanged)
  Q_PROPERTY(QVariantList columnWidths READ columnWidths NOTIFY blockChanged)
  Q_PROPERTY(quelta::DbTableRowModel* rows READ rows CONSTANT)
  Q_PROPERTY(int rowCount READ rowCount NOTIFY blockChanged)
  Q_PROPERTY(quelta::DbTemplatesValue templates READ templates NOTIFY blockChanged)
  Q_PROPERTY(int pageOpenMode READ pageOpenMode NOTIFY blockChanged)
  Q_PROPERTY(bool showPropertiesInPage READ showPropertiesInPage NOTIFY blockChanged)
  Q_PROPERTY(bool russian READ russian WRITE setRussian NOTIFY russianChanged)
  Q_PROPERTY(quelta::DbTitleController* titleController READ titleController CONSTANT)

 public:
  struct HostActions {
    std::function<void()> insertBlockAbove;
    std::function<void()> removeEmptyBlockAbove;
  };

  DatabaseBlockModel(DatabaseBlockPtr block, QString hostPageId, DatabaseBlockController::OnChanged onChanged,
                     DbChildPages pages, HostActions host = {}, QObject* parent = nullptr);

  DatabaseBlockController& controller() { return *controller_; }
  // The block as the host holds it now.
  void setBlock(DatabaseBlockPtr block) { controller_->setBlock(std::move(block)); }

  QString blockId() const { return blockId_; }
  QString title() const;
  QVariantList views() const;
  QString activeViewId() const;
  QVariantMap activeView() const;
  int activeViewType() const;
  QVariantList columns() const;
  QVariantList columnWidths() const;
  DbTableRowModel* rows() { return &rows_; }
  DbTitleController* titleController() { return &title_; }
  int rowCount() const;
  DbTemplatesValue templates() const;
  int pageOpenMode() const;
  bool showPropertiesInPage() const;
  bool russian() const { return russian_; }
  void setRussian(bool russian);

  // Title.
  Q_INVOKABLE void setTitle(const QString& title) { controller_->setTitle(title); }
  Q_INVOKABLE bool insertBlockAbove();
  Q_INVOKABLE bool removeEmptyBlockAbove();

  // Views and settings.
  Q_INVOKABLE void selectView(const QString& viewId) { controller_->selectView(viewId); }
  Q_INVOKABLE void addView(int type) { controller_->addView(DbViewType(type)); }
  Q_INVOKABLE void renameView(const QString& viewId, const QString& name) {
    controller_->renameView(viewId, name);
  }
  Q_INVOKABLE void changeViewType(const QString& viewId, int type) {
    controller_->changeViewType(viewId, DbViewType(type));
  }
  Q_INVOKABLE void setViewCardPreview(const QString& viewId, bool show) {
    controller_->setViewCardPreview(viewId, show);
  }
  Q_INVOKABLE void duplicateView(const QString& viewId) { controller_->duplicateView(viewId); }
  Q_INVOKABLE void deleteView(const QString& viewId) { controller_->deleteView(viewId); }
  Q_INVOKABLE void setShowPropertiesInPage(bool show) { controller_->setShowPropertiesInPage(show); }
  Q_INVOKABLE void setPageOpenMode(int mode) { controller_->setPageOpenMode(DbPageOpenMode(mode)); }

  // Columns.
  Q_INVOKABLE quelta::DbColumnValue columnById(const QString& columnId) const;
  Q_INVOKABLE quelta::DbColumnValue addColumn();
  Q_INVOKABLE void resizeColumn(const QString& columnId, double delta) {
    controller_->resizeColumn(columnId, delta);
  }
  Q_INVOKABLE void resizeEnd() { controller_->resizeEnd(); }
  Q_INVOKABLE void updateColumn(const quelta::DbColumnValue& column);
  Q_INVOKABLE void deleteColumn(const QString& columnId) { controller_->deleteColumn(columnId); }

  // Records.
  Q_INVOKABLE void addRow() { controller_->addRow(); }
  Q_INVOKABLE void insertRowBelow(const QString& rowId) { controller_->insertRowBelow(rowId); }
  Q_INVOKABLE void deleteRow(const QString& rowId) { controller_->deleteRow(rowId); }
  Q_INVOKABLE void setRowTitle(const QString& rowId, const QString& title) {
    controller_->setRowTitle(rowId, title);
  }
  Q_INVOKABLE void setCellValue(const QString& rowId, const QString& columnId,
                                const quelta::DbCellValue& value);
  Q_INVOKABLE void setOptionCell(const QString& rowId, const quelta::DbColumnValue& column,
                                 const quelta::DbCellValue& value);
  Q_INVOKABLE void reorderRow(const QString& rowId, int targetIndex) {
    controller_->reorderRow(rowId, targetIndex);
  }
  Q_INVOKABLE void openRow(const QString& rowId);
  Q_INVOKABLE int indexOfRow(const QString& rowId) const;
  Q_INVOKABLE QStringList rowIds() const;
  Q_INVOKABLE QStringList rowTitles() const;

  // Board: the columns as { optionId, label, colorIndex (-1 for "No status"), cards: [{ rowId, title }] }.
  Q_INVOKABLE QVariantList boardGroups() const;
  Q_INVOKABLE void addCard(const QString& optionId);
  Q_INVOKABLE void moveCard(const QString& rowId, const QString& optionId, int index);
  Q_INVOKABLE void addBoardColumn() { controller_->addBoardColumn(); }
  Q_INVOKABLE void renameBoardColumn(const QString& optionId, const QString& label) {
    controller_->renameBoardColumn(optionId, label);
  }
  Q_INVOKABLE void deleteBoardColumn(const QString& optionId) { controller_->deleteBoardColumn(optionId); }
  // Where a dragged card lands: the insert position under the feedback's top edge (scene y of the cards'
  // middles, NaN for a card not on screen), then the index a drop on that column passes on.
  Q_INVOKABLE int boardInsertPosition(const QVariantList& cardMiddles, double feedbackTop) const;
  Q_INVOKABLE int boardDropIndex(const QStringList& columnCardIds, const QString& draggedId,
                                 int insertPosition) const;

  // Gallery: one tile per record as { rowId, title, placeholder, iconName, iconColor, body }.
  Q_INVOKABLE QVariantList galleryCards();
  Q_INVOKABLE void moveRowOnto(const QString& draggedId, const QString& targetId) {
    controller_->moveRowOnto(draggedId, targetId);
  }
  int previewParses() const { return previews_.parses(); }
  // The loaded pages changed: titles, icons and previews of the records' pages may differ.
  void notePagesChanged() { Q_EMIT pagesChanged(); }

  // Timeline, counted from `baseDay` (a local midnight) with `daysBefore` days drawn before it:
  // { pills: [{ rowId, x, top, width, title, iconName, resizable }], noDate: [{ rowId, title, iconName }],
  //   lanes, gridHeight, hasDateColumn, minOffset, maxOffset }.
  Q_INVOKABLE QVariantMap timelineLayout(const QDateTime& baseDay, int daysBefore);
  // 0 move, 1 resize left, 2 resize right; `left` and `width` are the pill's before the drag.
  Q_INVOKABLE void commitPillDrag(const QString& rowId, int mode, const QDateTime& baseDay, int daysBefore,
                                  double left, double width, double distance);
  // A new record whose first date column holds `at` as a start only (none: no date).
  Q_INVOKABLE void addRowAt(const QDateTime& at);
  Q_INVOKABLE quelta::DbCellValue cellValue(const QString& rowId, const QString& columnId) const;

  // Templates.
  Q_INVOKABLE void setTemplates(const quelta::DbTemplatesValue& value) {
    controller_->setTemplates(value.templates, value.defaultId);
  }
  Q_INVOKABLE void createTemplate();
  Q_INVOKABLE void openTemplate(const quelta::DbTemplateValue& value);
  Q_INVOKABLE quelta::DbTemplateValue duplicateTemplatePage(const quelta::DbTemplateValue& value) {
    return {controller_->duplicateTemplatePage(value.value)};
  }
  Q_INVOKABLE void deleteTemplatePage(const quelta::DbTemplateValue& value) {
    controller_->deleteTemplatePage(value.value);
  }
  Q_INVOKABLE void spawnFromTemplate(const quelta::DbTemplateValue& value, const QVariant& at);

 Q_SIGNALS:
  void blockChanged();
  void russianChanged();
  void pagesChanged();

 private:
  void sync();

  QString blockId_;
  std::unique_ptr<DatabaseBlockController> controller_;
  HostActions host_;
  DbTableRowModel rows_;
  DbTitleController title_{*this};
  QString shownTitle_;
  bool russian_ = false;
  std::function<std::optional<KnowledgeItem>(const QString&)> findPage_;
  DbPreviewCache previews_;
};

// The properties of an opened record or template page: every column but the title column with the
// record's value under it, changed in place by column id as the snapshot changes. Edits go through the
// page's context; once the context has gone (its page closed) the list is empty and edits do nothing.
class DbPagePropertiesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY contextChanged)
  Q_PROPERTY(bool hasRow READ hasRow NOTIFY hasRowChanged)

 public:
  enum Role { ColumnIdRole = Qt::UserRole + 1, ColumnRole, ValueRole };
  explicit DbPagePropertiesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QObject* context() const { return context_; }
  void setContext(QObject* context);
  bool hasRow() const { return hasRow_; }

  Q_INVOKABLE void setValue(const QString& columnId, const quelta::DbCellValue& value);
  Q_INVOKABLE void setOptionValue(const quelta::DbColumnValue& column, const quelta::DbCellValue& value);
  Q_INVOKABLE void updateColumn(const quelta::DbColumnValue& column);
  Q_INVOKABLE void deleteColumn(const QString& columnId);
  // The new property; an invalid column when the context has gone.
  Q_INVOKABLE quelta::DbColumnValue addColumn();
  Q_INVOKABLE quelta::DbColumnValue columnById(const QString& columnId) const;
  Q_INVOKABLE QStringList columnIds() const;

 Q_SIGNALS:
  void contextChanged();
  void hasRowChanged();

 private:
  struct Entry {
    DbColumnPtr column;
    DbValue value;
  };
  void sync();

  QPointer<DbPageContext> context_;
  QMetaObject::Connection connection_;
  QList<Entry> entries_;
  bool hasRow_ = false;
};

// The child page actions over the knowledge base's state holder, for the page screen to hand its database
// blocks. Opening a page is left to `open`, which the screen that can show pages installs.
DbChildPages dbChildPagesOver(KnowledgeBloc& bloc);

// The table's grid lines in one scene-graph node: one physical pixel thick, snapped to physical pixels,
// without anti-aliasing.
class DbGridLines : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList columnWidths READ columnWidths WRITE setColumnWidths NOTIFY changed)
  Q_PROPERTY(QVariantList dividers READ dividers WRITE setDividers NOTIFY changed)
  Q_PROPERTY(double gutter READ gutter WRITE setGutter NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(double pixelRatio READ pixelRatio WRITE setPixelRatio NOTIFY changed)

 public:
  explicit DbGridLines(QQuickItem* parent = nullptr);

  QVariantList columnWidths() const;
  void setColumnWidths(const QVariantList& widths);
  QVariantList dividers() const;
  void setDividers(const QVariantList& dividers);
  double gutter() const { return gutter_; }
  void setGutter(double gutter);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  double pixelRatio() const { return ratio_; }
  void setPixelRatio(double ratio);
  // The rectangles last drawn, in item coordinates (tests read them).
  Q_INVOKABLE QVariantList lineRects() const;

 Q_SIGNALS:
  void changed();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& next, const QRectF& old) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void touch();
  QList<QRectF> rects() const;

  QList<double> widths_;
  QList<double> dividers_;
  double gutter_ = 0;
  QColor color_ = Qt::gray;
  double ratio_ = 1;
};

}  // namespace quelta
