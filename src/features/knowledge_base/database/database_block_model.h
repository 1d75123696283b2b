#pragma once

#include "features/knowledge_base/database/database_block_controller.h"
#include "features/knowledge_base/database/database_qml.h"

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
  QList<DbRowPtr> rows_;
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

 private:
  void sync();

  QString blockId_;
  std::unique_ptr<DatabaseBlockController> controller_;
  HostActions host_;
  DbTableRowModel rows_;
  bool russian_ = false;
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
