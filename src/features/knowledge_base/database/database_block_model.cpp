#include "features/knowledge_base/database/database_block_model.h"

#include "core/time/clock.h"
#include "features/knowledge_base/database/db_board_groups.h"
#include "features/knowledge_base/database/db_table_geometry.h"
#include "features/knowledge_base/state/child_page_actions.h"
#include "features/knowledge_base/state/knowledge_bloc.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

using namespace Qt::StringLiterals;

namespace quelta {

// ---- DbRowValue ----

DbCellValue DbRowValue::value(const QString& columnId) const {
  if (!row) {
    return {};
  }
  const DbValue* v = row->valueOf(columnId);
  return v ? DbCellValue(*v) : DbCellValue();
}

// ---- DbTableRowModel ----

int DbTableRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DbTableRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) {
    return {};
  }
  const DbRowPtr& row = rows_[index.row()];
  switch (role) {
    case RowIdRole:
      return row->id;
    case TitleRole:
      return row->cachedTitle;
    case RowRole:
      return QVariant::fromValue(DbRowValue{row});
    default:
      return {};
  }
}

QHash<int, QByteArray> DbTableRowModel::roleNames() const {
  return {{RowIdRole, "rowId"}, {TitleRole, "title"}, {RowRole, "row"}};
}

// Removes, moves, inserts and changes in place, by record id: one pass over the new list after the
// removals, with a hash of the remaining positions rebuilt only when a move or insert shifts them.
void DbTableRowModel::setRows(const QList<DbRowPtr>& next) {
  QSet<QString> nextIds;
  nextIds.reserve(next.size());
  for (const DbRowPtr& row : next) {
    nextIds.insert(row->id);
  }
  for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
    if (!nextIds.contains(rows_[i]->id)) {
      beginRemoveRows({}, int(i), int(i));
      rows_.removeAt(i);
      endRemoveRows();
    }
  }
  for (qsizetype i = 0; i < next.size(); ++i) {
    const DbRowPtr& want = next[i];
    if (i < rows_.size() && rows_[i]->id == want->id) {
      if (rows_[i].get() != want.get()) {
        rows_[i] = want;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
      }
      continue;
    }
    qsizetype from = -1;
    for (qsizetype j = i + 1; j < rows_.size(); ++j) {
      if (rows_[j]->id == want->id) {
        from = j;
        break;
      }
    }
    if (from >= 0) {
      beginMoveRows({}, int(from), int(from), {}, int(i));
      rows_.move(from, i);
      endMoveRows();
      if (rows_[i].get() != want.get()) {
        rows_[i] = want;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
      }
    } else {
      beginInsertRows({}, int(i), int(i));
      rows_.insert(i, want);
      endInsertRows();
    }
  }
}

// ---- DatabaseBlockModel ----

DatabaseBlockModel::DatabaseBlockModel(DatabaseBlockPtr block, QString hostPageId,
                                       DatabaseBlockController::OnChanged onChanged, DbChildPages pages,
                                       HostActions host, QObject* parent)
    : QObject(parent),
      blockId_(block ? block->id : QString()),
      controller_(std::make_unique<DatabaseBlockController>(std::move(block), std::move(hostPageId),
                                                            std::move(onChanged), std::move(pages))),
      host_(std::move(host)) {
  connect(controller_.get(), &DatabaseBlockController::blockChanged, this, &DatabaseBlockModel::sync);
  rows_.setRows(controller_->block()->rows());
}

void DatabaseBlockModel::sync() {
  rows_.setRows(controller_->block()->rows());
  Q_EMIT blockChanged();
}

void DatabaseBlockModel::setRussian(bool russian) {
  if (russian_ != russian) {
    russian_ = russian;
    controller_->setRussian(russian);
    Q_EMIT russianChanged();
  }
}

QString DatabaseBlockModel::title() const {
  return controller_->block()->title();
}

QVariantList DatabaseBlockModel::views() const {
  QVariantList out;
  for (const DbViewPtr& v : controller_->block()->views()) {
    out << QVariantMap{{u"id"_s, v->id},
                       {u"type"_s, int(v->type)},
                       {u"name"_s, v->name},
                       {u"showCardPreview"_s, v->showCardPreview}};
  }
  return out;
}

QString DatabaseBlockModel::activeViewId() const {
  const DbViewPtr view = controller_->block()->activeView();
  return view ? view->id : QString();
}

QVariantMap DatabaseBlockModel::activeView() const {
  const DbViewPtr v = controller_->block()->activeView();
  if (!v) {
    return {};
  }
  return {{u"id"_s, v->id},
          {u"type"_s, int(v->type)},
          {u"name"_s, v->name},
          {u"showCardPreview"_s, v->showCardPreview}};
}

int DatabaseBlockModel::activeViewType() const {
  const DbViewPtr view = controller_->block()->activeView();
  return view ? int(view->type) : 0;
}

QVariantList DatabaseBlockModel::columns() const {
  QVariantList out;
  for (const DbColumnPtr& c : controller_->block()->columns()) {
    out << QVariantMap{{u"id"_s, c->id},
                       {u"name"_s, c->name},
                       {u"type"_s, int(c->type)},
                       {u"width"_s, c->width},
                       {u"column"_s, QVariant::fromValue(DbColumnValue(*c))}};
  }
  return out;
}

QVariantList DatabaseBlockModel::columnWidths() const {
  QVariantList out;
  for (const DbColumnPtr& c : controller_->block()->columns()) {
    out << c->width;
  }
  return out;
}

int DatabaseBlockModel::rowCount() const {
  return int(controller_->block()->rows().size());
}

DbTemplatesValue DatabaseBlockModel::templates() const {
  return {controller_->block()->templates(), controller_->block()->defaultTemplateId()};
}

int DatabaseBlockModel::pageOpenMode() const {
  return int(controller_->block()->pageOpenMode());
}

bool DatabaseBlockModel::showPropertiesInPage() const {
  return controller_->block()->showPropertiesInPage();
}

bool DatabaseBlockModel::insertBlockAbove() {
  if (!host_.insertBlockAbove) {
    return false;
  }
  host_.insertBlockAbove();
  return true;
}

bool DatabaseBlockModel::removeEmptyBlockAbove() {
  if (!host_.removeEmptyBlockAbove) {
    return false;
  }
  host_.removeEmptyBlockAbove();
  return true;
}

DbColumnValue DatabaseBlockModel::columnById(const QString& columnId) const {
  const auto index = DatabaseBlockMutations::indexOfColumn(*controller_->block(), columnId);
  return index ? DbColumnValue(*controller_->block()->columns()[*index]) : DbColumnValue();
}

DbColumnValue DatabaseBlockModel::addColumn() {
  const DbColumnPtr column = controller_->addColumn();
  return column ? DbColumnValue(*column) : DbColumnValue();
}

void DatabaseBlockModel::updateColumn(const DbColumnValue& column) {
  if (column.column) {
    controller_->updateColumn(std::make_shared<const DbColumn>(*column.column));
  }
}

void DatabaseBlockModel::setCellValue(const QString& rowId, const QString& columnId,
                                      const DbCellValue& value) {
  controller_->setCellValue(rowId, columnId, value.isNull() ? std::nullopt : std::optional(value.value));
}

void DatabaseBlockModel::setOptionCell(const QString& rowId, const DbColumnValue& column,
                                       const DbCellValue& value) {
  if (column.column) {
    controller_->setOptionCell(rowId, std::make_shared<const DbColumn>(*column.column),
                               value.isNull() ? std::nullopt : std::optional(value.value));
  }
}

void DatabaseBlockModel::openRow(const QString& rowId) {
  // The flow guards itself; the task may be dropped.
  QCoro::Task<void> flow = controller_->openRow(rowId);
}

int DatabaseBlockModel::indexOfRow(const QString& rowId) const {
  return int(DatabaseBlockMutations::indexOfRow(*controller_->block(), rowId).value_or(-1));
}

QVariantList DatabaseBlockModel::boardGroups() const {
  QVariantList out;
  for (const DbBoardGroup& group : DbBoard::buildGroups(*controller_->block(), russian_)) {
    QVariantList cards;
    for (const BoardCardData& card : group.cards) {
      cards << QVariantMap{{u"rowId"_s, card.rowId}, {u"title"_s, card.title}};
    }
    out << QVariantMap{{u"optionId"_s, group.optionId.value_or(QString())},
                       {u"label"_s, group.label},
                       {u"colorIndex"_s, group.colorIndex ? *group.colorIndex : qint64(-1)},
                       {u"cards"_s, cards}};
  }
  return out;
}

void DatabaseBlockModel::addCard(const QString& optionId) {
  controller_->addCard(optionId.isEmpty() ? std::nullopt : std::optional(optionId));
}

void DatabaseBlockModel::moveCard(const QString& rowId, const QString& optionId, int index) {
  controller_->moveCardToGroup(rowId, optionId.isEmpty() ? std::nullopt : std::optional(optionId), index);
}

QStringList DatabaseBlockModel::rowIds() const {
  QStringList out;
  for (const DbRowPtr& row : controller_->block()->rows()) {
    out << row->id;
  }
  return out;
}

QStringList DatabaseBlockModel::rowTitles() const {
  QStringList out;
  for (const DbRowPtr& row : controller_->block()->rows()) {
    out << row->cachedTitle;
  }
  return out;
}

void DatabaseBlockModel::createTemplate() {
  QCoro::Task<void> flow = controller_->createTemplate();
}

void DatabaseBlockModel::openTemplate(const DbTemplateValue& value) {
  if (value.value) {
    QCoro::Task<void> flow = controller_->openTemplate(value.value->id);
  }
}

void DatabaseBlockModel::spawnFromTemplate(const DbTemplateValue& value, const QVariant& at) {
  if (value.value) {
    controller_->spawnFromTemplate(
        value.value->id, at.isValid() && !at.isNull() ? std::optional<qsizetype>(at.toInt()) : std::nullopt);
  }
}

// ---- child pages over the knowledge base ----

DbChildPages dbChildPagesOver(KnowledgeBloc& bloc) {
  static const SystemClock clock;
  DbChildPages pages;
  pages.find = [&bloc](const QString& id) { return findChildPage(bloc.state(), id); };
  pages.create = [&bloc](const QString& parentId, const QString& title, const QString& content) {
    return createChildPage(bloc, clock, parentId, title, content);
  };
  pages.rename = [&bloc](const QString& id, const QString& title) {
    return renameChildPage(bloc, clock, id, title);
  };
  pages.remove = [&bloc](const QString& id) { deleteChildPage(bloc, id); };
  return pages;
}

// ---- DbGridLines ----

DbGridLines::DbGridLines(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
}

namespace {
QList<double> toDoubles(const QVariantList& list) {
  QList<double> out;
  out.reserve(list.size());
  for (const QVariant& v : list) {
    out << v.toDouble();
  }
  return out;
}
QVariantList toVariants(const QList<double>& list) {
  QVariantList out;
  for (double v : list) {
    out << v;
  }
  return out;
}
}  // namespace

QVariantList DbGridLines::columnWidths() const {
  return toVariants(widths_);
}
void DbGridLines::setColumnWidths(const QVariantList& widths) {
  const QList<double> next = toDoubles(widths);
  if (next != widths_) {
    widths_ = next;
    touch();
  }
}
QVariantList DbGridLines::dividers() const {
  return toVariants(dividers_);
}
void DbGridLines::setDividers(const QVariantList& dividers) {
  const QList<double> next = toDoubles(dividers);
  if (next != dividers_) {
    dividers_ = next;
    touch();
  }
}
void DbGridLines::setGutter(double gutter) {
  if (gutter != gutter_) {
    gutter_ = gutter;
    touch();
  }
}
void DbGridLines::setColor(const QColor& color) {
  if (color != color_) {
    color_ = color;
    touch();
  }
}
void DbGridLines::setPixelRatio(double ratio) {
  if (ratio != ratio_) {
    ratio_ = ratio;
    touch();
  }
}

void DbGridLines::touch() {
  Q_EMIT changed();
  update();
}

QList<QRectF> DbGridLines::rects() const {
  const QPointF origin = mapToScene(QPointF(0, 0));
  return DbTableGeometry::gridLines(widths_, dividers_, gutter_, ratio_, origin.x(), origin.y(), width(),
                                    height());
}

QVariantList DbGridLines::lineRects() const {
  QVariantList out;
  for (const QRectF& r : rects()) {
    out << r;
  }
  return out;
}

void DbGridLines::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickItem::geometryChange(next, old);
  update();
}

void DbGridLines::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
    update();
  }
}

// Plain rectangle nodes under one parent: every scene-graph backend draws them (the software one used
// off screen included), without anti-aliasing.
QSGNode* DbGridLines::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QSGNode* root = old ? old : new QSGNode;
  const QList<QRectF> lines = rects();
  QQuickWindow* w = window();
  if (!w) {
    return root;
  }
  int i = 0;
  for (QSGNode* child = root->firstChild(); child != nullptr && i < lines.size();
       child = child->nextSibling()) {
    auto* rect = static_cast<QSGRectangleNode*>(child);
    rect->setRect(lines[i]);
    rect->setColor(color_);
    ++i;
  }
  for (; i < lines.size(); ++i) {
    QSGRectangleNode* rect = w->createRectangleNode();
    rect->setRect(lines[i]);
    rect->setColor(color_);
    root->appendChildNode(rect);
  }
  while (root->childCount() > lines.size()) {
    QSGNode* last = root->lastChild();
    root->removeChildNode(last);
    delete last;
  }
  return root;
}

}  // namespace quelta
