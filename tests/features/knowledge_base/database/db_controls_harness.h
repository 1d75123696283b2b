/*
 * Holds one immutable database block that QML controls read as values and change through invokable
 * methods. A change turns an id into the current index, asks for a new block, and passes it to
 * apply(), which logs a label, swaps the block and emits blockChanged. The four properties share
 * that signal, so their bindings are read again together; results of the invokable getters have to
 * be asked for again. reset() restores the starting block and an empty log, which lets one harness
 * serve several tests.
 */
#pragma once

#include "features/knowledge_base/database/database_qml.h"
#include "features/knowledge_base/models/database_block_mutations.h"

#include <QObject>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace quelta::test {

// A test host for the database controls: a real database block, handed to the controls as values, and
// the block mutations applied to each result they report, by id, as the block view will.
class DbControlsHarness final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList views READ views NOTIFY blockChanged)
  Q_PROPERTY(QString activeViewId READ activeViewId NOTIFY blockChanged)
  Q_PROPERTY(int columnCount READ columnCount NOTIFY blockChanged)
  Q_PROPERTY(QStringList log READ log NOTIFY blockChanged)

 public:
  // reset() has to run here because the getters use block_ without a null check.
  explicit DbControlsHarness(QObject* parent = nullptr) : QObject(parent) { reset(); }

  // Columns Name (title), Notes (text), Amount (number), Status (select: Red, Green), Tags (multi-select:
  // Red, Green), Due (date with time and end), Done (checkbox); one row "First"; views Table and Board.
  Q_INVOKABLE void reset() {
    // Status and Tags share this list, so the option ids "red" and "green" are valid in both
    // columns.
    const QList<DbOption> options{DbOption(u"Red"_s, 0, u"red"_s), DbOption(u"Green"_s, 1, u"green"_s)};
    QList<DbColumnPtr> columns{
        col(DbColumn(u"Name"_s, DbPropertyType::text, 240, {}, false, false, u"title"_s)),
        col(DbColumn(u"Notes"_s, DbPropertyType::text, 180, {}, false, false, u"notes"_s)),
        col(DbColumn(u"Amount"_s, DbPropertyType::number, 180, {}, false, false, u"amount"_s)),
        col(DbColumn(u"Status"_s, DbPropertyType::select, 180, options, false, false, u"status"_s)),
        col(DbColumn(u"Tags"_s, DbPropertyType::multiSelect, 180, options, false, false, u"tags"_s)),
        col(DbColumn(u"Due"_s, DbPropertyType::date, 180, {}, true, true, u"due"_s)),
        col(DbColumn(u"Done"_s, DbPropertyType::checkbox, 100, {}, false, false, u"done"_s))};
    // Values are keyed by column id. Notes has no entry, so stored("notes") gives "none" and
    // value("notes") a default cell value.
    Json values = Json::object();
    values["amount"] = 3.0;
    values["status"] = "red";
    // "missing" matches no option of the column and stands between two that do, so the controls
    // meet an unknown id in the middle of a list.
    values["tags"] = Json::array({"red", "missing", "green"});
    // Start and end of one date value, joined by a slash: 10:00 to 12:30 on the same day.
    values["due"] = "2025-03-28T10:00:00.000/2025-03-28T12:30:00.000";
    values["done"] = true;
    DatabaseBlock::Fields f;
    f.columns = columns;
    f.rows = {std::make_shared<const DbRow>(u"First"_s, std::nullopt, values, u"row1"_s)};
    // The first view has no name of its own and the second has one, so both cases of labelling a
    // view can be seen.
    f.views = {std::make_shared<const DbView>(DbViewType::table, QString(), true, u"v1"_s),
               std::make_shared<const DbView>(DbViewType::board, u"Sprint"_s, true, u"v2"_s)};
    f.activeViewId = u"v1"_s;
    f.templates = {std::make_shared<const DatabaseTemplate>(u"Bug"_s, u"pb"_s, Json::object(), u"tb"_s),
                   std::make_shared<const DatabaseTemplate>(u"Idea"_s, u"pi"_s, Json::object(), u"ti"_s)};
    f.defaultTemplateId = u"tb"_s;
    block_ = std::make_shared<const DatabaseBlock>(f, u"db"_s);
    log_.clear();
    Q_EMIT blockChanged();
  }

  QVariantList views() const {
    QVariantList out;
    // Built anew on each read as plain maps, with the type as a number, so QML gets copies and
    // cannot reach into the block.
    for (const auto& v : block_->views()) {
      out << QVariantMap{{u"id"_s, v->id},
                         {u"type"_s, int(v->type)},
                         {u"name"_s, v->name},
                         {u"showCardPreview"_s, v->showCardPreview}};
    }
    return out;
  }
  QString activeViewId() const { return block_->activeView()->id; }
  int columnCount() const { return int(block_->columns().size()); }
  QStringList log() const { return log_; }

  Q_INVOKABLE quelta::DbColumnValue column(const QString& id) const {
    const auto i = DatabaseBlockMutations::indexOfColumn(*block_, id);
    // An unknown id gives a default value instead of indexing the column list.
    return i ? DbColumnValue(*block_->columns()[*i]) : DbColumnValue();
  }
  Q_INVOKABLE quelta::DbCellValue value(const QString& columnId) const {
    // The block has a single row, which is why row 0 is fixed here and in the cell setters below.
    const DbValue* v = block_->rows()[0]->valueOf(columnId);
    return v ? DbCellValue(*v) : DbCellValue();
  }
  // The stored value as JSON text, so tests see 1.0 apart from 1.
  Q_INVOKABLE QString stored(const QString& columnId) const {
    const DbValue* v = block_->rows()[0]->valueOf(columnId);
    return v ? QString::fromStdString(v->dump()) : u"none"_s;
  }
  Q_INVOKABLE QString title() const { return block_->rows()[0]->cachedTitle; }
  Q_INVOKABLE QVariantMap view(const QString& id) const {
    for (const QVariant& v : views()) {
      if (v.toMap().value(u"id"_s) == id)
        return v.toMap();
    }
    return {};
  }
  Q_INVOKABLE quelta::DbTemplatesValue templates() const {
    return {block_->templates(), block_->defaultTemplateId()};
  }
  Q_INVOKABLE QStringList templateNames() const {
    QStringList out;
    for (const auto& t : block_->templates()) {
      // The star marks the default template, so the starting block gives "Bug*" and "Idea". With
      // no default set, the comparison fails for each name and no star appears.
      out << t->name + (block_->defaultTemplateId() == t->id ? u"*"_s : QString());
    }
    return out;
  }

  // A null cell value is passed on as no value at all, not as a JSON null.
  Q_INVOKABLE void setCell(const QString& columnId, const quelta::DbCellValue& v) {
    apply(u"cell "_s + columnId,
          DatabaseBlockMutations::setCellValue(block_, 0, colIndex(columnId),
                                               v.isNull() ? std::nullopt : std::optional<DbValue>(v.value)));
  }
  // The column comes along because choosing an option may also have created it. Both go into one
  // mutation, so the block changes once and one line is logged.
  Q_INVOKABLE void setOptionCell(const quelta::DbColumnValue& c, const quelta::DbCellValue& v) {
    if (!c.column)
      return;
    apply(u"option "_s + c.column->id,
          DatabaseBlockMutations::setOptionCell(block_, 0, colIndex(c.column->id), col(*c.column),
                                                v.isNull() ? std::nullopt : std::optional<DbValue>(v.value)));
  }
  Q_INVOKABLE void setTitle(const QString& text) {
    apply(u"title"_s, DatabaseBlockMutations::setRowTitle(block_, 0, text));
  }
  Q_INVOKABLE void updateColumn(const quelta::DbColumnValue& c) {
    if (!c.column)
      return;
    // The label uses the new name, but the column is found by its id, so a rename still reaches
    // the right one.
    apply(u"column "_s + c.column->name,
          DatabaseBlockMutations::updateColumn(block_, colIndex(c.column->id), col(*c.column)));
  }
  Q_INVOKABLE void deleteColumn(const QString& id) {
    apply(u"delete "_s + id, DatabaseBlockMutations::deleteColumn(block_, colIndex(id)));
  }
  Q_INVOKABLE void selectView(const QString& id) {
    apply(u"select"_s, DatabaseBlockMutations::selectView(block_, id));
  }
  Q_INVOKABLE void addView(int type) {
    apply(u"add view"_s,
          DatabaseBlockMutations::addView(block_, std::make_shared<const DbView>(DbViewType(type))));
  }
  Q_INVOKABLE void renameView(const QString& id, const QString& name) {
    apply(u"rename "_s + name, DatabaseBlockMutations::renameView(block_, id, name));
  }
  Q_INVOKABLE void changeViewType(const QString& id, int type) {
    apply(u"type "_s + QString::number(type),
          DatabaseBlockMutations::changeViewType(block_, id, DbViewType(type)));
  }
  Q_INVOKABLE void setCardPreview(const QString& id, bool on) {
    apply(u"card "_s + (on ? u"on"_s : u"off"_s), DatabaseBlockMutations::setViewCardPreview(block_, id, on));
  }
  Q_INVOKABLE void duplicateView(const QString& id) {
    apply(u"duplicate"_s, DatabaseBlockMutations::duplicateView(block_, id));
  }
  Q_INVOKABLE void deleteView(const QString& id) {
    apply(u"delete view"_s, DatabaseBlockMutations::deleteView(block_, id));
  }
  Q_INVOKABLE void setTemplates(const quelta::DbTemplatesValue& t) {
    DatabaseBlock::Changes c;
    c.templates = t.templates;
    c.defaultTemplateId = t.defaultId;
    // An absent default id in Changes cannot say whether to keep or to remove the old default, so
    // removal needs this flag.
    c.clearDefaultTemplate = !t.defaultId;
    apply(u"templates"_s, block_->copyWith(c));
  }
  // The copy is handed back without a page id and the block stays as it was; the copy enters the
  // block when a list containing it goes to setTemplates. The given template must not be null,
  // since its values are read.
  Q_INVOKABLE quelta::DbTemplateValue duplicateTemplate(const quelta::DbTemplateValue& t) {
    log_ << u"copy page "_s + t.id();
    return DbTemplateValue{
        std::make_shared<const DatabaseTemplate>(t.name() + u" (copy)"_s, std::nullopt, t.value->values)};
  }
  Q_INVOKABLE void note(const QString& line) {
    log_ << line;
    Q_EMIT blockChanged();
  }

 Q_SIGNALS:
  void blockChanged();

 private:
  static DbColumnPtr col(DbColumn c) { return std::make_shared<const DbColumn>(std::move(c)); }
  qsizetype colIndex(const QString& id) const {
    // An unknown id becomes -1, and it is then up to the mutation to deal with that index.
    return DatabaseBlockMutations::indexOfColumn(*block_, id).value_or(-1);
  }
  // The log and the block are both in place before the signal, so a binding that reads either one
  // sees the new state. Nothing compares next with the old block: a mutation that changed nothing
  // is still logged and signalled. The result must not be null, because the getters use it
  // directly.
  void apply(const QString& what, const DatabaseBlockPtr& next) {
    log_ << what;
    block_ = next;
    Q_EMIT blockChanged();
  }

  DatabaseBlockPtr block_;
  QStringList log_;
};

}  // namespace quelta::test
