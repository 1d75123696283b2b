/*
 * Turns edits of a database block into new immutable blocks and hands them to the host. An edit
 * computes the next block, often through DatabaseBlockMutations, and passes through emitBlock,
 * which replaces the held block, refreshes the open page's snapshot, calls onChanged_ and signals
 * the view. setBlock is the way in for blocks the host supplies. Records and templates may have
 * child pages, reached through the optional callables in pages_. Deleted page trees are
 * remembered, so that a row coming back gets its page back, and reconcileDeletedRows drops rows
 * whose pages went away elsewhere.
 */
#include "features/knowledge_base/database/database_block_controller.h"

#include "features/knowledge_base/models/block_serializer.h"

#include <algorithm>

namespace quelta {

namespace M = DatabaseBlockMutations;

namespace {

DbRowPtr rowById(const DatabaseBlock& block, const QString& rowId) {
  const auto index = M::indexOfRow(block, rowId);
  return index ? block.rows()[*index] : nullptr;
}

// An absent value or an empty array removes the key, so a cleared cell and a cell with no choices
// left are stored alike, with no key. An empty string is still a value and is stored.
DbValues valuesWith(DbValues values, const QString& columnId, const std::optional<DbValue>& value) {
  const std::string key = columnId.toStdString();
  if (!value || (value->is_array() && value->empty())) {
    values.erase(key);
  } else {
    values[key] = *value;
  }
  return values;
}

}  // namespace

// ---- DbPageContext ----

DbPageContext::DbPageContext(DatabaseBlockController* owner, QString id, bool isTemplate)
    : QObject(owner), owner_(owner), id_(std::move(id)), isTemplate_(isTemplate) {
  connect(owner, &DatabaseBlockController::propertiesSnapshotChanged, this, &DbPageContext::snapshotChanged);
}

DbPageSnapshot DbPageContext::snapshot() const {
  return owner_ ? owner_->propertiesSnapshot() : DbPageSnapshot{};
}

void DbPageContext::setValue(const QString& columnId, const std::optional<DbValue>& value) {
  if (owner_) {
    owner_->contextSetValue(*this, columnId, value);
  }
}

void DbPageContext::setOptionValue(const DbColumnPtr& column, const std::optional<DbValue>& value) {
  if (owner_ && column) {
    owner_->contextSetOptionValue(*this, column, value);
  }
}

void DbPageContext::updateColumn(const DbColumnPtr& column) {
  if (owner_) {
    owner_->updateColumn(column);
  }
}

void DbPageContext::deleteColumn(const QString& columnId) {
  if (owner_) {
    owner_->deleteColumn(columnId);
  }
}

DbColumnPtr DbPageContext::addColumn() {
  return owner_ ? owner_->addColumn() : nullptr;
}

// ---- DatabaseBlockController ----

DatabaseBlockController::DatabaseBlockController(DatabaseBlockPtr block, QString hostPageId,
                                                 OnChanged onChanged, DbChildPages pages, bool russian,
                                                 QObject* parent)
    : QObject(parent),
      block_(std::move(block)),
      hostPageId_(std::move(hostPageId)),
      onChanged_(std::move(onChanged)),
      pages_(std::move(pages)),
      russian_(russian) {}

DatabaseBlockController::~DatabaseBlockController() = default;

QString DatabaseBlockController::tr2(const char* english, const char* russian) const {
  // Where the text names a new column or option it is stored in the block, so a later language
  // change does not rename what was made before.
  return QString::fromUtf8(russian_ ? russian : english);
}

void DatabaseBlockController::setBlock(DatabaseBlockPtr block) {
  // Blocks are compared by address: when the host returns the very block just emitted, nothing has
  // changed, and neither the page bookkeeping nor the signal runs.
  if (!block || block.get() == block_.get()) {
    return;
  }
  block_ = std::move(block);
  // Done here and not in emitBlock: edits made in this class delete their pages themselves, while
  // a block from the host, as after an undo, can bring references back or drop them without any
  // such call.
  followPageRefs();
  refreshSnapshot();
  Q_EMIT blockChanged();
}

// Remembers the page, with everything below it when subtree is available, before asking the host
// to remove it, since it may not be found afterwards. With find alone the pages below are not
// remembered, and if nothing is found there is nothing to restore later.
void DatabaseBlockController::deletePage(const QString& pageId) {
  QList<KnowledgeItem> tree;
  if (pages_.subtree) {
    tree = pages_.subtree(pageId);
  } else if (pages_.find) {
    if (auto page = pages_.find(pageId)) {
      tree.append(*page);
    }
  }
  // A page brought back a moment ago may not be listed yet: what was brought back is what goes.
  if (auto restored = restoredPages_.take(pageId); tree.isEmpty()) {
    tree = std::move(restored);
  }
  // A page deleted again is no longer waited for; otherwise the reconcile would go on keeping its
  // row while the page stays unlisted.
  awaitingRestore_.remove(pageId);
  if (!tree.isEmpty()) {
    deletedPages_.insert(pageId, std::move(tree));
  }
  if (pages_.remove) {
    pages_.remove(pageId);
  }
}

// Compares the remembered trees with the rows and templates of the new block. Deleting a row puts
// its page P into deletedPages_; an undo brings the row back, so P is restored and moves to
// restoredPages_; a redo drops the row again, so P is deleted once more and moves back.
void DatabaseBlockController::followPageRefs() {
  if (deletedPages_.isEmpty() && restoredPages_.isEmpty()) {
    return;
  }
  QSet<QString> referenced;
  for (const DbRowPtr& row : block_->rows()) {
    if (row->pageId && !row->pageId->isEmpty()) {
      referenced.insert(*row->pageId);
    }
  }
  for (const DatabaseTemplatePtr& t : block_->templates()) {
    if (t->pageId && !t->pageId->isEmpty()) {
      referenced.insert(*t->pageId);
    }
  }
  // The ids are collected first and acted on afterwards, because take and deletePage change the
  // maps being iterated.
  QStringList back;
  for (auto it = deletedPages_.cbegin(); it != deletedPages_.cend(); ++it) {
    if (referenced.contains(it.key())) {
      back.append(it.key());
    }
  }
  QStringList gone;
  for (auto it = restoredPages_.cbegin(); it != restoredPages_.cend(); ++it) {
    if (!referenced.contains(it.key())) {
      gone.append(it.key());
    }
  }
  for (const QString& id : back) {
    QList<KnowledgeItem> tree = deletedPages_.take(id);
    if (pages_.restore) {
      pages_.restore(tree);
    }
    // Until the restored page is listed, the reconcile must not take its row for one deleted elsewhere.
    knownPageIds_.remove(id);
    awaitingRestore_.insert(id);
    restoredPages_.insert(id, std::move(tree));
  }
  for (const QString& id : gone) {
    deletePage(id);
  }
}

// The held block follows every emission at once, so that steps sent before the host hands the block back
// (the movements of one column-edge drag) build on each other.
void DatabaseBlockController::emitBlock(const DatabaseBlockPtr& next, bool isStructural) {
  // The same address means a resend, as from resizeEnd: the host is still called, but the snapshot
  // and blockChanged are skipped.
  const bool replaced = next.get() != block_.get();
  block_ = next;
  if (replaced) {
    refreshSnapshot();
  }
  if (onChanged_) {
    // Called after block_ and the snapshot are replaced, so a host that calls back at once meets
    // the current state. False for isStructural marks an edit as typing, as for titles, cell
    // values and column widths; true closes an undo step.
    onChanged_(next, isStructural);
  }
  if (replaced) {
    Q_EMIT blockChanged();
  }
}

// A null or identical pointer from a mutation means there is nothing to do, so the host is not
// called and no undo step arises.
void DatabaseBlockController::emitIfChanged(const DatabaseBlockPtr& next, bool isStructural) {
  if (next && next.get() != block_.get()) {
    emitBlock(next, isStructural);
  }
}

// ---- title, views, settings ----

void DatabaseBlockController::setTitle(const QString& title) {
  if (title == block_->title()) {
    return;
  }
  emitBlock(block_->copyWith({.title = title}), false);
}

void DatabaseBlockController::selectView(const QString& viewId) {
  emitIfChanged(M::selectView(block_, viewId), true);
}

void DatabaseBlockController::addView(DbViewType type) {
  const auto view = std::make_shared<const DbView>(type, QString(), true);
  emitBlock(withGroupingColumn(M::addView(block_, view), type), true);
}

void DatabaseBlockController::renameView(const QString& viewId, const QString& name) {
  emitIfChanged(M::renameView(block_, viewId, name), true);
}

void DatabaseBlockController::changeViewType(const QString& viewId, DbViewType type) {
  emitIfChanged(withGroupingColumn(M::changeViewType(block_, viewId, type), type), true);
}

void DatabaseBlockController::setViewCardPreview(const QString& viewId, bool show) {
  emitIfChanged(M::setViewCardPreview(block_, viewId, show), true);
}

void DatabaseBlockController::duplicateView(const QString& viewId) {
  emitIfChanged(M::duplicateView(block_, viewId), true);
}

void DatabaseBlockController::deleteView(const QString& viewId) {
  emitIfChanged(M::deleteView(block_, viewId), true);
}

void DatabaseBlockController::setShowPropertiesInPage(bool show) {
  emitBlock(block_->copyWith({.showPropertiesInPage = show}), true);
}

void DatabaseBlockController::setPageOpenMode(DbPageOpenMode mode) {
  emitBlock(block_->copyWith({.pageOpenMode = mode}), true);
}

// A timeline needs a date column and a board a select column; a missing one is appended, the
// board's with three starting options. If the column exists already, or the type is another, the
// same pointer comes back, so that emitIfChanged can still recognise an unchanged block.
DatabaseBlockPtr DatabaseBlockController::withGroupingColumn(const DatabaseBlockPtr& block,
                                                             DbViewType type) const {
  QList<DbColumnPtr> columns = block->columns();
  if (type == DbViewType::timeline && !block->firstDateColumn()) {
    columns.append(std::make_shared<const DbColumn>(tr2("Date", "Дата"), DbPropertyType::date,
                                                    DbColumn::kDefaultWidth, QList<DbOption>{}, true, true));
  } else if (type == DbViewType::board && !block->firstSelectColumn()) {
    columns.append(std::make_shared<const DbColumn>(
        tr2("Status", "Статус"), DbPropertyType::select, DbColumn::kDefaultWidth,
        QList<DbOption>{DbOption(tr2("To do", "К выполнению"), 0),
                        DbOption(tr2("In progress", "В процессе"), 1), DbOption(tr2("Done", "Готово"), 2)}));
  } else {
    return block;
  }
  return block->copyWith({.columns = std::move(columns)});
}

// ---- columns ----

DbColumnPtr DatabaseBlockController::addColumn() {
  auto column = std::make_shared<const DbColumn>(tr2("Property", "Свойство"), DbPropertyType::text);
  QList<DbColumnPtr> columns = block_->columns();
  columns.append(column);
  emitBlock(block_->copyWith({.columns = std::move(columns)}), true);
  return column;
}

// A board column is an option of the first select column, so adding one edits that column, or
// appends a Status column when the block has none. With three options present, the new one is made
// with 3 as its number, the count before the append.
void DatabaseBlockController::addBoardColumn() {
  QList<DbColumnPtr> columns = block_->columns();
  qsizetype index = -1;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    if (columns[i]->type == DbPropertyType::select) {
      index = i;
      break;
    }
  }
  DbColumn column = index >= 0 ? *columns[index] : DbColumn(tr2("Status", "Статус"), DbPropertyType::select);
  column.options.append(DbOption(tr2("New column", "Новый столбец"), column.options.size()));
  auto edited = std::make_shared<const DbColumn>(std::move(column));
  if (index >= 0) {
    columns[index] = edited;
  } else {
    columns.append(edited);
  }
  emitBlock(block_->copyWith({.columns = std::move(columns)}), true);
}

void DatabaseBlockController::resizeColumn(const QString& columnId, double delta) {
  const auto index = M::indexOfColumn(*block_, columnId);
  if (index) {
    emitIfChanged(M::resizeColumn(block_, *index, delta), false);
  }
}

// The whole drag of a column edge becomes one undo step: the steps went out as typing, this closes them.
void DatabaseBlockController::resizeEnd() {
  emitBlock(block_, true);
}

void DatabaseBlockController::updateColumn(const DbColumnPtr& column) {
  if (!column) {
    return;
  }
  const auto index = M::indexOfColumn(*block_, column->id);
  if (index) {
    emitIfChanged(M::updateColumn(block_, *index, column), true);
  }
}

void DatabaseBlockController::deleteColumn(const QString& columnId) {
  const auto index = M::indexOfColumn(*block_, columnId);
  if (index) {
    emitIfChanged(M::deleteColumn(block_, *index), true);
  }
}

void DatabaseBlockController::renameBoardColumn(const QString& optionId, const QString& label) {
  emitIfChanged(M::renameBoardColumn(block_, optionId, label), true);
}

void DatabaseBlockController::deleteBoardColumn(const QString& optionId) {
  emitIfChanged(M::deleteBoardColumn(block_, optionId), true);
}

// ---- records ----

void DatabaseBlockController::addRow(DbNewRecord options) {
  // The block's default template applies to every record added through here, whether below a row,
  // into a board group or on a date. Only spawnFromTemplate names a template of its own.
  insertRecord(options.at, M::defaultTemplate(*block_), options.date, options.groupColumnId,
               options.optionId);
}

void DatabaseBlockController::insertRowBelow(const QString& rowId) {
  const auto index = M::indexOfRow(*block_, rowId);
  if (index) {
    addRow({.at = *index + 1});
  }
}

void DatabaseBlockController::addCard(const std::optional<QString>& optionId) {
  const DbColumnPtr group = block_->firstSelectColumn();
  // Without a select column or without an option id, insertRecord writes no group value, and the
  // card keeps whatever its template gives.
  addRow({.groupColumnId = group ? std::optional<QString>(group->id) : std::nullopt, .optionId = optionId});
}

// The child page is created before the row, because the row must carry the page's id in its one
// emission. Without a host page or a create callable the row is added with no page, and openRow
// makes one later if it then can.
void DatabaseBlockController::insertRecord(std::optional<qsizetype> position,
                                           const DatabaseTemplatePtr& source,
                                           const std::optional<DateTime>& date,
                                           const std::optional<QString>& groupColumnId,
                                           const std::optional<QString>& optionId) {
  const QString title = source ? source->name : QString();
  std::optional<QString> pageId;
  if (!hostPageId_.isEmpty() && pages_.create) {
    const KnowledgeItem page =
        pages_.create(hostPageId_, title.isEmpty() ? tr2("Untitled", "Без названия") : title,
                      source ? clonedTemplateBody(source) : QString());
    pageId = page.id;
  }
  DbValues values = Json::object();
  if (source) {
    // Template values go in first, so that a date or group from the caller replaces them: a
    // template with option A, added in the group of option B, ends up with B.
    for (auto it = source->values.begin(); it != source->values.end(); ++it) {
      values = valuesWith(std::move(values), QString::fromStdString(it.key()), it.value());
    }
  }
  if (date) {
    if (const DbColumnPtr dateColumn = block_->firstDateColumn()) {
      values[dateColumn->id.toStdString()] = DbDateValue::format(*date).toStdString();
    }
  }
  if (groupColumnId && optionId) {
    values[groupColumnId->toStdString()] = optionId->toStdString();
  }
  auto row = std::make_shared<const DbRow>(title, pageId, std::move(values));
  QList<DbRowPtr> rows = block_->rows();
  // No position means the end, and one out of range is clamped: with 3 rows, 7 inserts at 3 and -1
  // at 0.
  const qsizetype at = position ? std::clamp<qsizetype>(*position, 0, rows.size()) : rows.size();
  rows.insert(at, row);
  emitBlock(block_->copyWith({.rows = std::move(rows)}), true);
}

void DatabaseBlockController::deleteRow(const QString& rowId) {
  const auto index = M::indexOfRow(*block_, rowId);
  if (!index) {
    return;
  }
  const DbRowPtr row = block_->rows()[*index];
  if (row->pageId && !row->pageId->isEmpty()) {
    // The page goes before the row's removal is emitted, so its tree is already remembered if the
    // host answers with a block that refers to it again.
    deletePage(*row->pageId);
  }
  QList<DbRowPtr> rows = block_->rows();
  rows.removeAt(*index);
  emitBlock(block_->copyWith({.rows = std::move(rows)}), true);
}

void DatabaseBlockController::setRowTitle(const QString& rowId, const QString& title) {
  const auto index = M::indexOfRow(*block_, rowId);
  if (index && block_->rows()[*index]->cachedTitle != title) {
    emitIfChanged(M::setRowTitle(block_, *index, title), false);
  }
}

void DatabaseBlockController::setCellValue(const QString& rowId, const QString& columnId,
                                           const std::optional<DbValue>& value) {
  const auto row = M::indexOfRow(*block_, rowId);
  const auto column = M::indexOfColumn(*block_, columnId);
  if (row && column) {
    emitIfChanged(M::setCellValue(block_, *row, *column, value), false);
  }
}

void DatabaseBlockController::setOptionCell(const QString& rowId, const DbColumnPtr& column,
                                            const std::optional<DbValue>& value) {
  if (!column) {
    return;
  }
  const auto row = M::indexOfRow(*block_, rowId);
  const auto index = M::indexOfColumn(*block_, column->id);
  if (row && index) {
    // The column travels with the value because picking an option may also have changed the
    // column's options; one emission lets a single undo step take both back.
    emitIfChanged(M::setOptionCell(block_, *row, *index, column, value), true);
  }
}

void DatabaseBlockController::reorderRow(const QString& rowId, qsizetype targetIndex) {
  emitIfChanged(M::reorderRow(block_, rowId, targetIndex), true);
}

void DatabaseBlockController::moveRowOnto(const QString& draggedId, const QString& targetId) {
  emitIfChanged(M::moveRowOnto(block_, draggedId, targetId), true);
}

void DatabaseBlockController::moveCardToGroup(const QString& rowId, const std::optional<QString>& optionId,
                                              qsizetype index) {
  emitIfChanged(M::moveCardToGroup(block_, rowId, optionId, index), true);
}

void DatabaseBlockController::setRowDate(const QString& rowId, const DateTime& start) {
  const auto index = M::indexOfRow(*block_, rowId);
  if (index) {
    emitIfChanged(M::setRowDate(block_, *index, start), false);
  }
}

void DatabaseBlockController::setRowRange(const QString& rowId, const DateTime& start,
                                          const std::optional<DateTime>& end) {
  const auto index = M::indexOfRow(*block_, rowId);
  if (index) {
    emitIfChanged(M::setRowRange(block_, *index, start, end), false);
  }
}

// Opens the row's page, creating it on the first opening, and takes over the title the page has
// when it closes. rowId is held by value because the coroutine outlasts the caller's string. After
// the await the row is looked up again, as it may have been edited, moved or deleted meanwhile.
QCoro::Task<void> DatabaseBlockController::openRow(QString rowId) {
  const QPointer<DatabaseBlockController> alive(this);
  const DbRowPtr row = rowById(*block_, rowId);
  if (!row || !pages_.open) {
    co_return;
  }
  QString pageId;
  std::optional<KnowledgeItem> handed;
  if (row->pageId && !row->pageId->isEmpty()) {
    pageId = *row->pageId;
    // Editing a title in the table changes the row without renaming its page, so the page catches
    // up here, before it opens. An empty title is not passed on and leaves the page's name alone.
    if (!row->cachedTitle.isEmpty() && pages_.rename) {
      handed = pages_.rename(pageId, row->cachedTitle);
    }
  } else {
    if (hostPageId_.isEmpty() || !pages_.create) {
      if (pages_.showError) {
        pages_.showError(tr2("Please enter a title", "Пожалуйста, введите название"));
      }
      co_return;
    }
    const KnowledgeItem page = pages_.create(
        hostPageId_, row->cachedTitle.isEmpty() ? tr2("Untitled", "Без названия") : row->cachedTitle,
        QString());
    pageId = page.id;
    handed = page;
    // The row gets the page's id before the page opens, so that opening the row again meanwhile
    // finds this page instead of creating another.
    emitBlock(M::setRow(block_, *M::indexOfRow(*block_, rowId), row->copyWith(std::nullopt, page.id)), true);
  }
  QPointer<DbPageContext> context;
  if (block_->showPropertiesInPage()) {
    context = pageContextFor(rowId);
  }
  const bool popup = block_->pageOpenMode() == DbPageOpenMode::popup;
  // The opening may outlive this controller: its callable (and any state it captures) lives in this frame.
  const auto open = pages_.open;
  const std::optional<KnowledgeItem> closed = co_await open(pageId, handed, popup, context);
  // Once the controller is gone its child context is gone too, so nothing is left to tidy up and
  // no member may be touched.
  if (!alive) {
    co_return;
  }
  if (context) {
    // Another row or template may have been opened during the await; openRowId_ then no longer
    // names this row and must stay as it is.
    if (openRowId_ == rowId) {
      openRowId_.reset();
    }
    context->deleteLater();
  }
  if (!closed) {
    co_return;
  }
  const DbRowPtr now = rowById(*block_, rowId);
  if (now && now->cachedTitle != closed->title) {
    setRowTitle(rowId, closed->title);
  }
}

// ---- templates ----

void DatabaseBlockController::setTemplates(const QList<DatabaseTemplatePtr>& templates,
                                           const std::optional<QString>& defaultId) {
  // An absent id alone would read as leaving the default as it was, so removing the default takes
  // a flag of its own.
  emitBlock(block_->copyWith({.clearDefaultTemplate = !defaultId.has_value(),
                              .defaultTemplateId = defaultId,
                              .templates = templates}),
            true);
}

QCoro::Task<void> DatabaseBlockController::createTemplate() {
  if (hostPageId_.isEmpty() || !pages_.create) {
    if (pages_.showError) {
      pages_.showError(tr2("Please enter a title", "Пожалуйста, введите название"));
    }
    co_return;
  }
  const KnowledgeItem page = pages_.create(hostPageId_, QString(), QString());
  auto made = std::make_shared<const DatabaseTemplate>(QString(), page.id);
  QList<DatabaseTemplatePtr> templates = block_->templates();
  templates.append(made);
  emitBlock(block_->copyWith({.templates = std::move(templates)}), true);
  co_await openTemplate(made->id, page);
}

// Follows the course of openRow with the template's name in place of the row's title. A template
// without a page is not opened and gets no page here. A page passed as fresh was just created, so
// it is handed on without a rename.
QCoro::Task<void> DatabaseBlockController::openTemplate(QString templateId,
                                                        std::optional<KnowledgeItem> fresh) {
  const QPointer<DatabaseBlockController> alive(this);
  const DatabaseTemplatePtr source = M::templateById(*block_, templateId);
  if (!source || !source->pageId || source->pageId->isEmpty() || !pages_.open) {
    co_return;
  }
  std::optional<KnowledgeItem> handed = std::move(fresh);
  if (!handed && pages_.rename) {
    handed = pages_.rename(*source->pageId, source->name);
  }
  QPointer<DbPageContext> context;
  if (block_->showPropertiesInPage()) {
    context = templatePageContext(templateId);
  }
  const bool popup = block_->pageOpenMode() == DbPageOpenMode::popup;
  const auto open = pages_.open;
  const std::optional<KnowledgeItem> closed = co_await open(*source->pageId, handed, popup, context);
  if (!alive) {
    co_return;
  }
  if (context) {
    if (openTemplateId_ == templateId) {
      openTemplateId_.reset();
    }
    context->deleteLater();
  }
  if (!closed) {
    co_return;
  }
  const DatabaseTemplatePtr now = M::templateById(*block_, templateId);
  if (now && now->name != closed->title) {
    auto renamed = std::make_shared<DatabaseTemplate>(*now);
    renamed->name = closed->title;
    emitIfChanged(M::updateTemplate(block_, renamed), true);
  }
}

// The copy is only returned, and enters the block when the caller passes it on, for example
// through setTemplates. Its page, however, is created at once.
DatabaseTemplatePtr DatabaseBlockController::duplicateTemplatePage(const DatabaseTemplatePtr& source) {
  if (!source) {
    return nullptr;
  }
  const QString name = source->name + tr2(" (copy)", " (копия)");
  std::optional<QString> pageId;
  if (!hostPageId_.isEmpty() && pages_.create) {
    pageId = pages_.create(hostPageId_, name, clonedTemplateBody(source)).id;
  }
  return std::make_shared<const DatabaseTemplate>(name, pageId, source->values);
}

// Leaves the block alone too: the template stays listed until the caller removes it. The page is
// remembered like a record's, so a block that refers to it again can restore it.
void DatabaseBlockController::deleteTemplatePage(const DatabaseTemplatePtr& source) {
  if (source && source->pageId && !source->pageId->isEmpty()) {
    deletePage(*source->pageId);
  }
}

// Empty when the template has no page, the page is not found or its content cannot be cloned; the
// new page then starts blank.
QString DatabaseBlockController::clonedTemplateBody(const DatabaseTemplatePtr& source) const {
  if (!source || !source->pageId || source->pageId->isEmpty() || !pages_.find) {
    return {};
  }
  const std::optional<KnowledgeItem> page = pages_.find(*source->pageId);
  if (!page) {
    return {};
  }
  return BlockSerializer::cloneEditorBody(page->content).value_or(QString());
}

void DatabaseBlockController::spawnFromTemplate(const QString& templateId, std::optional<qsizetype> at) {
  const DatabaseTemplatePtr source = M::templateById(*block_, templateId);
  if (source) {
    insertRecord(at, source, std::nullopt, std::nullopt, std::nullopt);
  }
}

// ---- reconcile ----

// A record's page missing from the list is gone only when it was alive at an earlier pass or is stored as
// deleted: pages arrive from other devices in batches, so a database page may be listed before its
// records' pages, and removing those rows then would delete them on every device.
void DatabaseBlockController::reconcileDeletedRows(const QList<KnowledgeItem>& loadedPages) {
  QSet<QString> loaded;
  loaded.reserve(loadedPages.size());
  for (const KnowledgeItem& page : loadedPages) {
    loaded.insert(page.id);
  }
  QSet<QString> alive;
  QList<DbRowPtr> kept;
  kept.reserve(block_->rows().size());
  bool removed = false;
  // If pages A and B are listed at one pass and only A at the next, B's row is removed, since B is
  // in knownPageIds_. A row whose page C has not been listed yet stays, unless storage reports C
  // as deleted.
  for (const DbRowPtr& row : block_->rows()) {
    if (!row->pageId || row->pageId->isEmpty()) {
      kept.append(row);
      continue;
    }
    const QString& pageId = *row->pageId;
    if (loaded.contains(pageId)) {
      alive.insert(pageId);
      awaitingRestore_.remove(pageId);
      kept.append(row);
    } else if (awaitingRestore_.contains(pageId)) {
      kept.append(row);
    } else if (knownPageIds_.contains(pageId) || (pages_.storedAsDeleted && pages_.storedAsDeleted(pageId))) {
      removed = true;
    } else {
      kept.append(row);
    }
  }
  // Replaced, not merged: pages whose rows have left the block drop out, and a page still awaiting
  // its restore does not count as known.
  knownPageIds_ = std::move(alive);
  reconciledOnce_ = true;
  // All removals go out as one emission, and there is none when every row stayed. The pages are
  // gone already, so deletePage is not called for them.
  if (removed) {
    emitBlock(block_->copyWith({.rows = std::move(kept)}), true);
  }
}

// ---- page contexts ----

DbPageContext* DatabaseBlockController::pageContextFor(const QString& rowId) {
  openRowId_ = rowId;
  openTemplateId_.reset();
  snapshot_ = snapshotFor(rowId);
  Q_EMIT propertiesSnapshotChanged();
  return new DbPageContext(this, rowId, false);
}

DbPageContext* DatabaseBlockController::templatePageContext(const QString& templateId) {
  openTemplateId_ = templateId;
  // Must be reset, since refreshSnapshot looks at the row first and would go on serving it instead
  // of the template.
  openRowId_.reset();
  snapshot_ = templateSnapshotFor(templateId);
  Q_EMIT propertiesSnapshotChanged();
  return new DbPageContext(this, templateId, true);
}

DbPageSnapshot DatabaseBlockController::snapshotFor(const QString& rowId) const {
  return {block_->columns(), rowById(*block_, rowId)};
}

DbPageSnapshot DatabaseBlockController::templateSnapshotFor(const QString& templateId) const {
  const DatabaseTemplatePtr source = M::templateById(*block_, templateId);
  if (!source) {
    return {block_->columns(), nullptr};
  }
  // The template is presented as a row with its own id and no page, so a page context reads
  // records and templates in the same form.
  return {block_->columns(),
          std::make_shared<const DbRow>(source->name, std::nullopt, source->values, source->id)};
}

void DatabaseBlockController::refreshSnapshot() {
  if (openRowId_) {
    snapshot_ = snapshotFor(*openRowId_);
  } else if (openTemplateId_) {
    snapshot_ = templateSnapshotFor(*openTemplateId_);
  } else {
    return;
  }
  Q_EMIT propertiesSnapshotChanged();
}

// A value set on a record's page goes out as typing, like an edit in its cell, while one set on a
// template is a structural step. Records and templates deleted meanwhile are ignored.
void DatabaseBlockController::contextSetValue(const DbPageContext& context, const QString& columnId,
                                              const std::optional<DbValue>& value) {
  if (!context.isTemplate()) {
    const auto index = M::indexOfRow(*block_, context.id());
    if (index) {
      emitBlock(M::setRow(block_, *index, block_->rows()[*index]->withValue(columnId, value)), false);
    }
    return;
  }
  const DatabaseTemplatePtr source = M::templateById(*block_, context.id());
  if (source) {
    auto changed = std::make_shared<DatabaseTemplate>(*source);
    changed->values = valuesWith(source->values, columnId, value);
    emitIfChanged(M::updateTemplate(block_, changed), true);
  }
}

void DatabaseBlockController::contextSetOptionValue(const DbPageContext& context, const DbColumnPtr& column,
                                                    const std::optional<DbValue>& value) {
  if (!context.isTemplate()) {
    setOptionCell(context.id(), column, value);
    return;
  }
  const DatabaseTemplatePtr source = M::templateById(*block_, context.id());
  const auto index = M::indexOfColumn(*block_, column->id);
  if (!source || !index) {
    return;
  }
  QList<DbColumnPtr> columns = block_->columns();
  // A record leaves this to setOptionCell. For a template, the column with its possibly new option
  // and the value that names it go into the same block, so neither is emitted without the other.
  columns[*index] = column;
  auto changed = std::make_shared<DatabaseTemplate>(*source);
  changed->values = valuesWith(source->values, column->id, value);
  emitBlock(M::updateTemplate(block_->copyWith({.columns = std::move(columns)}), changed), true);
}

}  // namespace quelta

#include "moc_database_block_controller.cpp"
