/*
 * Presents a database block, its records and their child pages to QML, and turns what the user
 * does into calls on a controller or a page context. Edits do not touch the exposed lists
 * directly: they go down to the controller or context, and the change signal that comes back runs
 * a sync, which diffs the new state into row signals. Matching goes by id, so a delegate stays
 * with its record or property while the data behind it is replaced. The block model updates its
 * record list and title text before it announces the change, so bindings read a settled state. A
 * scene-graph item at the end draws the table's grid lines from plain numbers.
 */
#include "features/knowledge_base/database/database_block_model.h"

#include "core/time/clock.h"
#include "features/knowledge_base/database/db_board_groups.h"
#include "features/knowledge_base/database/db_table_geometry.h"
#include "features/knowledge_base/database/db_timeline_placement.h"
#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/state/child_page_actions.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "shared/timeline/timeline_metrics.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

using namespace Qt::StringLiterals;

namespace quelta {

// ---- DbRowValue ----

DbCellValue DbRowValue::value(const QString& columnId) const {
  // A default-constructed value carries no record, so the pointer is checked before use; the
  // answer is then the same as for a record with nothing in that column.
  if (!row) {
    return {};
  }
  const DbValue* v = row->valueOf(columnId);
  return v ? DbCellValue(*v) : DbCellValue();
}

// ---- DbTableRowModel ----

int DbTableRowModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent means a view is asking for a record's children, and there are
  // none.
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DbTableRowModel::data(const QModelIndex& index, int role) const {
  // Only the upper bound needs checking here, because a valid index already has a row of at least
  // 0.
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
      // The role hands over the shared record pointer, so a delegate goes on reading the record it
      // was given until dataChanged makes it fetch the replacement.
      return QVariant::fromValue(DbRowValue{row});
    default:
      return {};
  }
}

QHash<int, QByteArray> DbTableRowModel::roleNames() const {
  // Delegates bind to these names, so they must stay in step with the Role enum and the cases in
  // data().
  return {{RowIdRole, "rowId"}, {TitleRole, "title"}, {RowRole, "row"}};
}

// A cell edit keeps every record where it was and replaces only the edited record's pointer: then
// the ids match position for position, and comparing the pointers finds the changed rows without
// hashing ten thousand ids.
bool DbTableRowModel::updateInPlace(const QList<DbRowPtr>& next) {
  if (next.size() != rows_.size()) {
    return false;
  }
  // This pass only checks. Nothing is replaced or signalled until every position is known to
  // match, so a false answer leaves rows_ as it was for the full diff in setRows. For example [a,
  // b, c] against [b, a, c] fails at position 0, while [a, b, c] against [a, b', c] passes and
  // signals row 1 alone.
  for (qsizetype i = 0; i < next.size(); ++i) {
    // The pointers are compared first, so an untouched record costs no string comparison.
    if (rows_[i].get() != next[i].get() && rows_[i]->id != next[i]->id) {
      return false;
    }
  }
  for (qsizetype i = 0; i < next.size(); ++i) {
    if (rows_[i].get() != next[i].get()) {
      // The new pointer is stored before the signal, since views read data() again while handling
      // it.
      rows_[i] = next[i];
      Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
  }
  return true;
}

// Removes, moves, inserts and changes in place, by record id: one pass over the new list after the
// removals, with a hash of the remaining positions rebuilt only when a move or insert shifts them.
void DbTableRowModel::setRows(const QList<DbRowPtr>& next) {
  if (updateInPlace(next)) {
    return;
  }
  QSet<QString> nextIds;
  nextIds.reserve(next.size());
  for (const DbRowPtr& row : next) {
    nextIds.insert(row->id);
  }
  // Walks backwards so that a removal shifts only rows already visited, and the smaller indexes
  // still to come stay right.
  for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
    if (!nextIds.contains(rows_[i]->id)) {
      beginRemoveRows({}, int(i), int(i));
      rows_.removeAt(i);
      endRemoveRows();
    }
  }
  // On entering step i, positions 0 to i - 1 already agree with next. For example, rows [a, b, c,
  // d] and next [c, a, e, d]: the removal leaves [a, c, d], step 0 moves c up to give [c, a, d],
  // step 1 matches, step 2 inserts e, and step 3 matches. With unique ids nothing is left past the
  // end of next.
  for (qsizetype i = 0; i < next.size(); ++i) {
    const DbRowPtr& want = next[i];
    if (i < rows_.size() && rows_[i]->id == want->id) {
      if (rows_[i].get() != want.get()) {
        rows_[i] = want;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
      }
      continue;
    }
    // Stays at -1 when the record is not in the list, which selects the insert branch. The scan
    // starts after i because the earlier positions are settled and i itself has just failed to
    // match.
    qsizetype from = -1;
    for (qsizetype j = i + 1; j < rows_.size(); ++j) {
      if (rows_[j]->id == want->id) {
        from = j;
        break;
      }
    }
    if (from >= 0) {
      // The source is always below the destination here, so i can be passed as it is; Qt counts
      // the destination differently when a row moves down within the same parent.
      beginMoveRows({}, int(from), int(from), {}, int(i));
      rows_.move(from, i);
      endMoveRows();
      // A record can be moved and edited in one update. The change is signalled after the move, at
      // the row's new index.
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
                                                            std::move(onChanged), pages)),
      host_(std::move(host)) {
  // The block's id is read before the block is moved away, because blockId_ is declared ahead of
  // controller_. In the same way, pages reaches the controller without being moved from, so its
  // find function can still be taken here.
  findPage_ = std::move(pages.find);
  // The signal covers later changes only, so the rows and the title are filled by hand below.
  connect(controller_.get(), &DatabaseBlockController::blockChanged, this, &DatabaseBlockModel::sync);
  rows_.setRows(controller_->block()->rows());
  shownTitle_ = controller_->block()->title();
  title_.setValue(TextEditingValue::collapsedAt(shownTitle_, int(shownTitle_.size())));
}

// The record list is brought up to date before blockChanged goes out, so a binding that reads both
// the block's properties and the rows never sees a new count with old rows.
void DatabaseBlockModel::sync() {
  rows_.setRows(controller_->block()->rows());
  // A title that changed elsewhere (undo, another device) replaces the text; the field's own edits,
  // coming back, leave the caret where it is.
  const QString title = controller_->block()->title();
  // shownTitle_ is the last title seen from the block, not the field's text. Typing the n of
  // "Plan" brings back "Plan" while shownTitle_ is "Pla": the outer test passes, the inner one
  // finds the field already equal, and only shownTitle_ moves on. A block change that leaves the
  // title alone skips both.
  if (title != shownTitle_) {
    shownTitle_ = title;
    if (title != title_.text()) {
      ExternalTextEdit::applyExternalText(title_, title);
    }
  }
  Q_EMIT blockChanged();
}

// ---- DbTitleController ----

void DbTitleController::editFromField(const TextEditingValue& fieldValue) {
  // The field's value is applied before the block is told, so when the edit returns through sync()
  // the text already matches. A change of caret or selection alone leaves the text equal and never
  // reaches the block.
  const QString before = text();
  setValue(fieldValue);
  if (text() != before) {
    owner_.setTitle(text());
  }
}

// The answer says whether the host offers the action, not whether a block was really removed.
bool DbTitleController::backspaceAtStart() {
  return owner_.removeEmptyBlockAbove();
}

bool DbTitleController::enter() {
  const TextEditingValue& v = value();
  // A selection that starts at 0 but covers characters does not count; only a bare caret in front
  // of the first character inserts a block.
  if (v.selectionValid() && v.selectionCollapsed() && v.selectionBase == 0) {
    return owner_.insertBlockAbove();
  }
  return false;
}

void DatabaseBlockModel::setRussian(bool russian) {
  // Setting the same language again emits nothing, so a binding in both directions comes to rest.
  // The controller is told before the signal, so handlers find both sides in the new language.
  if (russian_ != russian) {
    russian_ = russian;
    controller_->setRussian(russian);
    Q_EMIT russianChanged();
  }
}

QString DatabaseBlockModel::title() const {
  return controller_->block()->title();
}

// Enum values cross into QML as plain integers; addView and changeViewType cast the same numbers
// back.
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
  // An empty id means that no view is active. In that case activeView() is an empty map and
  // activeViewType() is 0.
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

// Each entry holds simple fields for bindings and, under "column", the column as a value that can
// be handed back to updateColumn or setOptionCell.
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
  // Hosts may leave a callback unset. The false answer travels through DbTitleController::enter(),
  // where it means that editing is complete.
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
  // The lookup gives an optional index, so an unknown id becomes a default column instead of an
  // access out of range.
  const auto index = DatabaseBlockMutations::indexOfColumn(*controller_->block(), columnId);
  return index ? DbColumnValue(*controller_->block()->columns()[*index]) : DbColumnValue();
}

DbColumnValue DatabaseBlockModel::addColumn() {
  const DbColumnPtr column = controller_->addColumn();
  return column ? DbColumnValue(*column) : DbColumnValue();
}

void DatabaseBlockModel::updateColumn(const DbColumnValue& column) {
  if (column.column) {
    // Makes a separate constant copy, so what the controller receives does not change along with
    // the value QML holds.
    controller_->updateColumn(std::make_shared<const DbColumn>(*column.column));
  }
}

void DatabaseBlockModel::setCellValue(const QString& rowId, const QString& columnId,
                                      const DbCellValue& value) {
  // A null cell is passed as "no value" (nullopt), not as a DbValue that happens to be empty. The
  // other cell setters here follow the same rule.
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
  // An unknown id gives -1, the usual "not found" index in QML and JavaScript.
  return int(DatabaseBlockMutations::indexOfRow(*controller_->block(), rowId).value_or(-1));
}

QVariantList DatabaseBlockModel::boardGroups() const {
  QVariantList out;
  // The groups are built afresh from the current block on every call, so callers must ask again
  // after blockChanged or russianChanged.
  for (const DbBoardGroup& group : DbBoard::buildGroups(*controller_->block(), russian_)) {
    QVariantList cards;
    for (const BoardCardData& card : group.cards) {
      cards << QVariantMap{{u"rowId"_s, card.rowId()}, {u"title"_s, card.title()}};
    }
    // The group without an option goes out with an empty id, and addCard and moveCard turn an
    // empty id back into "no option". The two directions must keep the same convention.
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

int DatabaseBlockModel::boardInsertPosition(const QVariantList& cardMiddles, double feedbackTop) const {
  QList<double> middles;
  middles.reserve(cardMiddles.size());
  for (const QVariant& m : cardMiddles) {
    middles << m.toDouble();
  }
  return DbBoard::insertPosition(middles, feedbackTop);
}

int DatabaseBlockModel::boardDropIndex(const QStringList& columnCardIds, const QString& draggedId,
                                       int insertPosition) const {
  return DbBoard::dropIndex(columnCardIds, draggedId, insertPosition);
}

QVariantList DatabaseBlockModel::galleryCards() {
  QVariantList out;
  // previews_ is kept between calls and shared with timelineLayout, which is why neither method is
  // const.
  for (const DbGalleryCard& card : DbGallery::cards(*controller_->block(), findPage_, previews_, russian_)) {
    // A card without a colour gets an invalid variant, which QML sees as undefined, so it can be
    // told apart from black or transparent. Otherwise the low 32 bits are read as alpha, red,
    // green and blue.
    out << QVariantMap{{u"rowId"_s, card.rowId},
                       {u"title"_s, card.title},
                       {u"placeholder"_s, card.placeholder},
                       {u"iconName"_s, card.iconName},
                       {u"iconColor"_s,
                        card.colorValue ? QVariant(QColor::fromRgba(quint32(*card.colorValue))) : QVariant()},
                       {u"body"_s, card.body}};
  }
  return out;
}

namespace {

DateTime fromQt(const QDateTime& value) {
  // Going through epoch milliseconds keeps the instant the same whatever time zone the QDateTime
  // carries.
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

}  // namespace

QVariantMap DatabaseBlockModel::timelineLayout(const QDateTime& baseDay, int daysBefore) {
  const DatabaseBlock& block = *controller_->block();
  const CalendarDate base(fromQt(baseDay));
  const DbTimelineLayout layout = DbTimeline::placeRows(block, base);
  const DbColumnPtr dateColumn = block.firstDateColumn();
  // A pill can be resized only when the first date column also holds an end; without one there is
  // no second edge to store.
  const bool resizable = dateColumn && dateColumn->includeEnd;
  // Placements refer to records by index, so the cards must have one entry per record in block
  // order. The same list serves the placed pills and the undated records.
  const QList<DbGalleryCard> cards = DbGallery::cards(block, findPage_, previews_, russian_);
  QVariantList pills;
  // Both bounds start at 0, so the reported range always includes the base day: offsets 3 and 5
  // give 0 to 5, and a single offset of -4 gives -4 to 0.
  int minOffset = 0;
  int maxOffset = 0;
  for (const DbTimelinePlacement& p : layout.placed) {
    const DbGalleryCard& card = cards[p.index];
    minOffset = std::min(minOffset, p.dayOffset);
    maxOffset = std::max(maxOffset, p.dayOffset);
    // x is counted from the first drawn day, not from the base day. With daysBefore 7, a pill at
    // dayOffset -2 starts in day column 5, at 5 * dayWidth plus its hours times hourWidth.
    pills << QVariantMap{{u"rowId"_s, card.rowId},
                         {u"x"_s, (p.dayOffset + daysBefore) * TimelineMetrics::dayWidth +
                                      p.hoursIntoDay * TimelineMetrics::hourWidth},
                         {u"top"_s, p.lane * DbTimeline::kLaneHeight + DbTimeline::kPillTop},
                         {u"width"_s, p.width},
                         {u"title"_s, card.title},
                         {u"iconName"_s, card.iconName},
                         {u"resizable"_s, resizable}};
  }
  QVariantList noDate;
  for (const qsizetype index : layout.noDate) {
    const DbGalleryCard& card = cards[index];
    noDate << QVariantMap{{u"rowId"_s, card.rowId}, {u"title"_s, card.title}, {u"iconName"_s, card.iconName}};
  }
  return {{u"pills"_s, pills},
          {u"noDate"_s, noDate},
          {u"lanes"_s, layout.lanes},
          {u"gridHeight"_s, layout.gridHeight},
          {u"hasDateColumn"_s, bool(dateColumn)},
          {u"minOffset"_s, minOffset},
          {u"maxOffset"_s, maxOffset}};
}

void DatabaseBlockModel::commitPillDrag(const QString& rowId, int mode, const QDateTime& baseDay,
                                        int daysBefore, double left, double width, double distance) {
  const DatabaseBlock& block = *controller_->block();
  const auto it = std::find_if(block.rows().begin(), block.rows().end(),
                               [&](const DbRowPtr& r) { return r->id == rowId; });
  // A record that is no longer in the block ends the drag without a change.
  if (it == block.rows().end()) {
    return;
  }
  // The mode arrives from QML as a free integer and is clamped before the cast, so 5 counts as 2
  // (resize right) and -1 as 0 (move). The whole outcome is worked out before any controller call,
  // and the block reference is not read after one.
  const DbPillCommit commit = DbTimeline::commitPillDrag(
      DbPillDragMode(std::clamp(mode, 0, 2)), DbTimeline::rowDate(block, **it), bool(block.firstDateColumn()),
      CalendarDate(fromQt(baseDay)), daysBefore, left, width, distance);
  // A drag that comes to nothing writes nothing; a date result stores the start alone, a range
  // result stores start and end together.
  switch (commit.kind) {
    case DbPillCommit::Kind::none:
      return;
    case DbPillCommit::Kind::date:
      controller_->setRowDate(rowId, commit.start);
      return;
    case DbPillCommit::Kind::range:
      controller_->setRowRange(rowId, commit.start, commit.end);
      return;
  }
}

void DatabaseBlockModel::addRowAt(const QDateTime& at) {
  DbNewRecord record;
  // An invalid time leaves the date unset, which makes a record without a date. A valid one is
  // turned into local time, as the timeline counts from a local midnight.
  if (at.isValid()) {
    record.date = fromQt(at).toLocal();
  }
  controller_->addRow(record);
}

DbCellValue DatabaseBlockModel::cellValue(const QString& rowId, const QString& columnId) const {
  for (const DbRowPtr& row : controller_->block()->rows()) {
    if (row->id == rowId) {
      // Wraps the record so that the lookup follows the same rules as in a row delegate. An
      // unknown record and a missing value both come out as a null cell.
      return DbRowValue{row}.value(columnId);
    }
  }
  return {};
}

// Follows the block's order, as rowTitles() does, so the same index in both lists means the same
// record.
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
  // A QCoro task starts running when it is called, not when it is awaited, and dropping the handle
  // does not cancel it.
  QCoro::Task<void> flow = controller_->createTemplate();
}

void DatabaseBlockModel::openTemplate(const DbTemplateValue& value) {
  if (value.value) {
    QCoro::Task<void> flow = controller_->openTemplate(value.value->id);
  }
}

void DatabaseBlockModel::spawnFromTemplate(const DbTemplateValue& value, const QVariant& at) {
  if (value.value) {
    // An undefined or null position means that none was given, while 0 is a real position. That is
    // why the parameter is a variant and not an int with a default.
    controller_->spawnFromTemplate(
        value.value->id, at.isValid() && !at.isNull() ? std::optional<qsizetype>(at.toInt()) : std::nullopt);
  }
}

// ---- DbPagePropertiesModel ----

int DbPagePropertiesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant DbPagePropertiesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size()) {
    return {};
  }
  const Entry& entry = entries_[index.row()];
  switch (role) {
    case ColumnIdRole:
      return entry.column->id;
    case ColumnRole:
      return QVariant::fromValue(DbColumnValue(*entry.column));
    case ValueRole:
      return QVariant::fromValue(DbCellValue(entry.value));
    default:
      return {};
  }
}

QHash<int, QByteArray> DbPagePropertiesModel::roleNames() const {
  return {{ColumnIdRole, "columnId"}, {ColumnRole, "column"}, {ValueRole, "value"}};
}

void DbPagePropertiesModel::setContext(QObject* context) {
  // An object of another type casts to null and is treated as no context at all.
  auto* next = qobject_cast<DbPageContext*>(context);
  if (context_ == next) {
    return;
  }
  // Drops the previous context's snapshot signal, so its later changes no longer rebuild this
  // list.
  disconnect(connection_);
  context_ = next;
  if (next) {
    // Snapshot changes are handled at once, while the destroyed signal is queued: sync() then runs
    // from the event loop, after the destructor has finished and with context_ reading as null.
    connection_ = connect(next, &DbPageContext::snapshotChanged, this, &DbPagePropertiesModel::sync);
    // A context going with its page empties the panel.
    connect(next, &QObject::destroyed, this, &DbPagePropertiesModel::sync, Qt::QueuedConnection);
  }
  // The entries are rebuilt before contextChanged, so a handler already finds the new context's
  // properties.
  sync();
  Q_EMIT contextChanged();
}

// Removes, moves, inserts and changes in place by column id, as the record rows do.
void DbPagePropertiesModel::sync() {
  // Without a context the snapshot is an empty one with no record. The list to show is then empty
  // too, and the ordinary removal pass clears the model with proper signals.
  const DbPageSnapshot snapshot = context_ ? context_->snapshot() : DbPageSnapshot{};
  QList<Entry> next;
  if (snapshot.row) {
    // Starts at 1 because the title column comes first and is not a property: columns [title,
    // status, due] give two entries.
    for (qsizetype i = 1; i < snapshot.columns.size(); ++i) {
      const DbColumnPtr& column = snapshot.columns[i];
      const DbValue* value = snapshot.row->valueOf(column->id);
      // A column the record has no value for is still listed, with an empty value, so that it can
      // be filled in.
      next.append({column, value ? *value : DbValue()});
    }
  }
  QSet<QString> nextIds;
  for (const Entry& entry : next) {
    nextIds.insert(entry.column->id);
  }
  for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
    if (!nextIds.contains(entries_[i].column->id)) {
      beginRemoveRows({}, int(i), int(i));
      entries_.removeAt(i);
      endRemoveRows();
    }
  }
  for (qsizetype i = 0; i < next.size(); ++i) {
    // Not constant, because the entry is moved into the list when it is inserted or replaced, and
    // it must not be read after that.
    Entry& want = next[i];
    qsizetype at = -1;
    // The search begins at i itself, so one already in place gives at == i and needs no move,
    // while -1 means a new column.
    for (qsizetype j = i; j < entries_.size(); ++j) {
      if (entries_[j].column->id == want.column->id) {
        at = j;
        break;
      }
    }
    if (at < 0) {
      beginInsertRows({}, int(i), int(i));
      entries_.insert(i, std::move(want));
      endInsertRows();
      continue;
    }
    if (at != i) {
      beginMoveRows({}, int(at), int(at), {}, int(i));
      entries_.move(at, i);
      endMoveRows();
    }
    // The column is compared by pointer but the value by content, since each sync builds the
    // entries anew and a value has no identity to compare. An unchanged property therefore emits
    // nothing and its editor is left alone.
    if (entries_[i].column.get() != want.column.get() || entries_[i].value != want.value) {
      entries_[i] = std::move(want);
      Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
  }
  // Not the same as a non-empty list: a record whose only column is the title has hasRow true and
  // no entries. The signal waits until the list is settled.
  const bool hasRow = snapshot.row != nullptr;
  if (hasRow_ != hasRow) {
    hasRow_ = hasRow;
    Q_EMIT hasRowChanged();
  }
}

void DbPagePropertiesModel::setValue(const QString& columnId, const DbCellValue& value) {
  // entries_ is not changed here; the edit shows up when the context reports a new snapshot and
  // sync() runs.
  if (context_) {
    context_->setValue(columnId, value.isNull() ? std::nullopt : std::optional(value.value));
  }
}

void DbPagePropertiesModel::setOptionValue(const DbColumnValue& column, const DbCellValue& value) {
  if (context_ && column.column) {
    context_->setOptionValue(std::make_shared<const DbColumn>(*column.column),
                             value.isNull() ? std::nullopt : std::optional(value.value));
  }
}

void DbPagePropertiesModel::updateColumn(const DbColumnValue& column) {
  if (context_ && column.column) {
    context_->updateColumn(std::make_shared<const DbColumn>(*column.column));
  }
}

void DbPagePropertiesModel::deleteColumn(const QString& columnId) {
  if (context_) {
    context_->deleteColumn(columnId);
  }
}

DbColumnValue DbPagePropertiesModel::addColumn() {
  const DbColumnPtr column = context_ ? context_->addColumn() : nullptr;
  return column ? DbColumnValue(*column) : DbColumnValue();
}

DbColumnValue DbPagePropertiesModel::columnById(const QString& columnId) const {
  if (context_) {
    // Searches the snapshot, not the entries, so the title column can be found as well;
    // columnIds() leaves it out.
    for (const DbColumnPtr& column : context_->snapshot().columns) {
      if (column->id == columnId) {
        return DbColumnValue(*column);
      }
    }
  }
  return {};
}

QStringList DbPagePropertiesModel::columnIds() const {
  QStringList out;
  for (const Entry& entry : entries_) {
    out << entry.column->id;
  }
  return out;
}

// ---- child pages over the knowledge base ----

DbChildPages dbChildPagesOver(KnowledgeBloc& bloc) {
  // The functions below use the clock long after this call has returned, so it has static
  // lifetime.
  static const SystemClock clock;
  DbChildPages pages;
  // Each function holds a reference to the bloc and reads its state when called, so results are
  // current, and the bloc must outlive every copy of these actions.
  pages.find = [&bloc](const QString& id) { return findChildPage(bloc.state(), id); };
  pages.create = [&bloc](const QString& parentId, const QString& title, const QString& content) {
    return createChildPage(bloc, clock, parentId, title, content);
  };
  pages.rename = [&bloc](const QString& id, const QString& title) {
    return renameChildPage(bloc, clock, id, title);
  };
  pages.remove = [&bloc](const QString& id) { deleteChildPage(bloc, id); };
  pages.subtree = [&bloc](const QString& id) {
    QList<KnowledgeItem> tree;
    const auto* loaded = std::get_if<KnowledgeLoaded>(&bloc.state());
    // Nothing is collected until the knowledge base is loaded, and an empty id names no page.
    if (loaded == nullptr || id.isEmpty()) {
      return tree;
    }
    // Breadth-first over parent links, as a deletion follows them.
    QSet<QString> collected{id};
    QSet<QString> frontier{id};
    // Each round scans all items and goes one level deeper. With a under r and b under a, the
    // frontier goes {r}, {a}, {b}, then empty. The check against collected also ends the walk if
    // parent links form a loop.
    while (!frontier.isEmpty()) {
      QSet<QString> next;
      for (const KnowledgeItem& item : loaded->items) {
        if (item.parentId && frontier.contains(*item.parentId) && !collected.contains(item.id)) {
          collected.insert(item.id);
          next.insert(item.id);
        }
      }
      frontier = std::move(next);
    }
    // A second pass returns the pages in the order the knowledge base lists them, the root
    // included, so a child may come before its parent.
    for (const KnowledgeItem& item : loaded->items) {
      if (collected.contains(item.id)) {
        tree.append(item);
      }
    }
    return tree;
  };
  // Storing a page again under its id writes it as not deleted, stamped now, so the restore syncs.
  pages.restore = [&bloc](const QList<KnowledgeItem>& tree) {
    for (const KnowledgeItem& item : tree) {
      bloc.add(AddKnowledgeItemEvent{item});
    }
  };
  return pages;
}

// ---- DbGridLines ----

DbGridLines::DbGridLines(QQuickItem* parent) : QQuickItem(parent) {
  // Without this flag Qt Quick never calls updatePaintNode for the item.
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
  // QML may assign a new list holding the same numbers. Comparing after the conversion keeps that
  // from causing a signal and a redraw.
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
  // All properties share one notify signal. update() only schedules a repaint, so several changes
  // before the next frame cost one rebuild.
  Q_EMIT changed();
  update();
}

QList<QRectF> DbGridLines::rects() const {
  // Snapping depends on where the item sits in the scene: at scene x 10.4 with a ratio of 1, local
  // x 0 falls between two physical pixels. The geometry therefore needs the scene origin and not
  // just the size.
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
  // The lines depend on the item's size and position, which are not among its own properties, so a
  // repaint is asked for without emitting changed.
  update();
}

void DbGridLines::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // A new window or device pixel ratio needs a repaint even when no property has changed.
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
    update();
  }
}

// Plain rectangle nodes under one parent: every scene-graph backend draws them (the software one used
// off screen included), without anti-aliasing.
QSGNode* DbGridLines::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  // From the second frame on, Qt passes back the node returned last time, so its children can be
  // reused.
  QSGNode* root = old ? old : new QSGNode;
  const QList<QRectF> lines = rects();
  QQuickWindow* w = window();
  // Rectangle nodes are created by the window, so without one the existing nodes are returned as
  // they are.
  if (!w) {
    return root;
  }
  int i = 0;
  // Reuses nodes in order, then adds or removes the difference: 3 nodes for 5 lines updates 3 and
  // creates 2, and 5 nodes for 3 lines updates 3 and deletes 2.
  for (QSGNode* child = root->firstChild(); child != nullptr && i < lines.size();
       child = child->nextSibling()) {
    // The cast relies on the root having no children but the rectangle nodes appended below;
    // another kind of child would break it.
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
  // Surplus nodes are taken from the end, because the front ones have just been given the current
  // lines. Each is detached from the root before it is deleted.
  while (root->childCount() > lines.size()) {
    QSGNode* last = root->lastChild();
    root->removeChildNode(last);
    delete last;
  }
  return root;
}

}  // namespace quelta

#include "moc_database_block_model.cpp"
