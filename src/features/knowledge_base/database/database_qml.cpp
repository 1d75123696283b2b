/*
 * Lets QML show and edit database cells, columns, options and templates while the decisions stay
 * in plain C++ rule classes. Values cross as copies in small wrappers, and the rules object turns
 * typed text, option ids and picked dates into new cell values without storing them. The two list
 * models each hold a working editor object: a QML call changes that object, the model brings its
 * rows into line, and then a signal hands the result to the owner. The text controller and the
 * Enter filter sit between an input field and its owner, deciding which edits and key presses are
 * passed on.
 */
#include "features/knowledge_base/database/database_qml.h"

#include "core/settings/time_formatting.h"
#include "core/time/clock.h"
#include "features/knowledge_base/database/db_date_pick.h"
#include "features/knowledge_base/database/db_editable_text_rules.h"
#include "features/knowledge_base/database/db_menu_rules.h"
#include "features/knowledge_base/database/db_number_text.h"
#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/models/db_option_color.h"

#include <QtQml/qqmlengine.h>
#include <QJSEngine>
#include <QKeyEvent>

namespace quelta {

namespace {

// The result is a QDateTime in local time built from the same calendar fields, so QML sees the
// wall-clock time that is stored.
QDateTime toQt(const DateTime& t) {
  const DateFields f = t.fields();
  return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second, f.millisecond));
}

// Copies the date and time digits as they stand in the argument, with no zone conversion, and
// drops milliseconds: 10:15:30.250 comes back as 10:15:30.
DateTime fromQt(const QDateTime& t) {
  const QDate d = t.date();
  const QTime time = t.time();
  return DateTime::local(d.year(), d.month(), d.day(), time.hour(), time.minute(), time.second());
}

// Turns an optional QML argument into a moment. An undefined or null argument, a type with no date
// conversion and a conversion that yields an invalid date all count as no moment, which keeps
// empty fields out of fromQt.
std::optional<DateTime> optionalMoment(const QVariant& v) {
  if (!v.isValid() || v.isNull() || !v.canConvert<QDateTime>()) {
    return std::nullopt;
  }
  const QDateTime t = v.toDateTime();
  return t.isValid() ? std::optional<DateTime>(fromQt(t)) : std::nullopt;
}

// The keys are what QML reads by name, so they must stay in step with the maps described for
// options() and optionById().
QVariantMap optionMap(const DbOption& o) {
  return {{QStringLiteral("id"), o.id},
          {QStringLiteral("label"), o.label},
          {QStringLiteral("colorIndex"), o.colorIndex}};
}

}  // namespace

QString DbCellValue::text() const {
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

QString DbCellValue::numberText() const {
  return DbNumberText::format(&value);
}

QString DbCellValue::optionId() const {
  return text();
}

// Elements that are not strings are kept as their JSON text, so the result has one entry for each
// stored element: ["a", 7] gives "a" and "7".
QStringList DbCellValue::optionIds() const {
  QStringList out;
  if (!value.is_array()) {
    return out;
  }
  for (const DbValue& element : value) {
    out << (element.is_string() ? QString::fromStdString(element.get<std::string>())
                                : QString::fromStdString(element.dump()));
  }
  return out;
}

QVariantList DbColumnValue::options() const {
  QVariantList out;
  if (column) {
    for (const DbOption& o : column->options) {
      out << optionMap(o);
    }
  }
  return out;
}

// A missing column and an unknown id give the same empty map, so QML can test a field of the
// result without checking the column first.
QVariantMap DbColumnValue::optionById(const QString& optionId) const {
  if (!column) {
    return {};
  }
  const auto o = column->optionById(optionId);
  return o ? optionMap(*o) : QVariantMap();
}

// Like the other with... methods, this leaves the object alone and returns a changed copy, so the
// caller has to use the result. Without a column the copy is simply the same empty value.
DbColumnValue DbColumnValue::withName(const QString& name) const {
  return column ? DbColumnValue(DbColumnMenuRules::withName(*column, name)) : *this;
}
// The number is clamped before the cast so that it falls within 0 to 5: 9 becomes 5 and -1 becomes
// 0.
DbColumnValue DbColumnValue::withType(int type) const {
  return column ? DbColumnValue(DbColumnMenuRules::withType(*column, DbPropertyType(std::clamp(type, 0, 5))))
                : *this;
}
DbColumnValue DbColumnValue::withIncludeTime(bool on) const {
  return column ? DbColumnValue(DbColumnMenuRules::withIncludeTime(*column, on)) : *this;
}
DbColumnValue DbColumnValue::withIncludeEnd(bool on) const {
  return column ? DbColumnValue(DbColumnMenuRules::withIncludeEnd(*column, on)) : *this;
}

QString DbRules::typeLabel(int type, bool russian) const {
  return dbTypeLabel(DbPropertyType(std::clamp(type, 0, 5)), russian);
}
QString DbRules::typeIcon(int type) const {
  return dbTypeIcon(DbPropertyType(std::clamp(type, 0, 5)));
}
// View types are clamped to 0 to 3, a shorter range than the 0 to 5 of column types.
QString DbRules::viewTypeLabel(int type, bool russian) const {
  return dbViewTypeLabel(DbViewType(std::clamp(type, 0, 3)), russian);
}
QString DbRules::viewTypeIcon(int type) const {
  return dbViewTypeIcon(DbViewType(std::clamp(type, 0, 3)));
}
// Only "type" and "name" are read from the map. A missing or non-numeric type converts to 0 and so
// is treated as the first view type.
QString DbRules::viewDisplayName(const QVariantMap& view, bool russian) const {
  const DbView v(DbViewType(std::clamp(view.value(QStringLiteral("type")).toInt(), 0, 3)),
                 view.value(QStringLiteral("name")).toString());
  return dbViewDisplayName(v, russian);
}
QColor DbRules::optionColor(qint64 index) const {
  return QColor::fromRgba(dbOptionColor(index));
}
// Builds a throwaway editor on an empty column just to ask it for the label, so the wording comes
// from the same class that DbOptionsEditorModel uses.
QString DbRules::createOptionLabel(const QString& query, bool russian) const {
  DbOptionsEditor editor(DbColumn(QString()), {}, false);
  editor.setQuery(query);
  return editor.createLabel(russian);
}

DbCellValue DbRules::textValue(const QString& text) const {
  return text.isEmpty() ? DbCellValue() : DbCellValue(DbValue(text.toStdString()));
}
DbCellValue DbRules::optionValue(const QString& optionId) const {
  return optionId.isEmpty() ? DbCellValue() : DbCellValue(DbValue(optionId.toStdString()));
}
// An empty selection becomes a null value, not an empty array; isNull() treats the two alike.
// Otherwise order and duplicates are kept as given.
DbCellValue DbRules::optionListValue(const QStringList& ids) const {
  if (ids.isEmpty()) {
    return {};
  }
  DbValue list = DbValue::array();
  for (const QString& id : ids) {
    list.push_back(id.toStdString());
  }
  return DbCellValue(std::move(list));
}
// The map has a "value" entry even when "write" is false, so the caller must look at "write"
// before storing anything.
QVariantMap DbRules::numberEdit(const QString& text) const {
  const auto parsed = DbNumberText::parse(text);
  using Kind = DbNumberText::Parsed::Kind;
  return {{QStringLiteral("write"), parsed.kind != Kind::nothing},
          {QStringLiteral("value"), QVariant::fromValue(DbCellValue(parsed.value))}};
}

// An invalid QVariant reaches QML as undefined, which stands for a cell with no start.
QVariant DbRules::dateStart(const DbCellValue& value) const {
  const auto parsed = DbDateValue::parse(value.value);
  return parsed.start ? QVariant(toQt(*parsed.start)) : QVariant();
}
// An end counts only together with a start; a value that parses to an end alone reports none.
QVariant DbRules::dateEnd(const DbCellValue& value) const {
  const auto parsed = DbDateValue::parse(value.value);
  return parsed.start && parsed.end ? QVariant(toQt(*parsed.end)) : QVariant();
}
QString DbRules::dateLabel(const QDateTime& moment, bool includeTime, bool russian,
                           const QString& timeFormat) const {
  // An empty format is passed on as "not given" rather than being parsed, so the label rule can
  // tell unloaded settings from a chosen format.
  const std::optional<TimeFormat> format =
      timeFormat.isEmpty() ? std::nullopt : std::optional<TimeFormat>(timeFormatFromText(timeFormat));
  return DbDatePick::label(fromQt(moment), includeTime, format,
                           russian ? QStringLiteral("ru") : QStringLiteral("en_US"));
}
// The position in the list is the hour, so entry 0 is midnight and entry 23 the last hour of the
// day.
QStringList DbRules::hourAxisLabels(const QString& timeFormat, bool russian) const {
  const TimeFormat format = timeFormatFromText(timeFormat);
  const QString locale = russian ? QStringLiteral("ru_RU") : QStringLiteral("en_US");
  QStringList labels;
  labels.reserve(24);
  for (int hour = 0; hour < 24; ++hour)
    labels.append(TimeFormatX::hourAxisLabel(format, hour, locale));
  return labels;
}
// The lower limit depends on notBefore, while lastDay() asks for the bounds without it.
QDate DbRules::firstDay(const QVariant& notBefore) const {
  return toQt(DbDatePick::bounds(optionalMoment(notBefore)).first).date();
}
QDate DbRules::lastDay() const {
  return toQt(DbDatePick::bounds().last).date();
}
// Uses the bounds for the same notBefore as firstDay(), so a picker should pass the same value to
// both. The current time comes from now(), which tests can fix.
QDate DbRules::initialDay(const QVariant& initial, const QVariant& notBefore) const {
  return toQt(DbDatePick::initialDay(optionalMoment(initial), now(),
                                     DbDatePick::bounds(optionalMoment(notBefore))))
      .date();
}
QVariantMap DbRules::initialTime(const QVariant& initial) const {
  const auto t = DbDatePick::initialTime(optionalMoment(initial), now());
  return {{QStringLiteral("hour"), t.hour}, {QStringLiteral("minute"), t.minute}};
}
QDateTime DbRules::composePick(const QDate& day, bool includeTime, int hour, int minute,
                               const QVariant& initial) const {
  // With a negative hour the minute is ignored and no time of day is passed on; compose() then
  // works from the day, includeTime and the initial moment alone.
  const std::optional<DbDatePick::TimeOfDay> picked =
      hour < 0 ? std::nullopt : std::optional<DbDatePick::TimeOfDay>({hour, minute});
  return toQt(DbDatePick::compose(DateTime::local(day.year(), day.month(), day.day()), includeTime, picked,
                                  optionalMoment(initial)));
}
// Parses the stored value again so that the rule can take its present parts into account along
// with the new start, then returns the whole cell value as text.
DbCellValue DbRules::afterStartPicked(const DbCellValue& current, const QDateTime& picked) const {
  return DbCellValue(
      DbValue(DbDatePick::afterStartPicked(DbDateValue::parse(current.value), fromQt(picked)).toStdString()));
}
QDateTime DbRules::endInitial(const QDateTime& start, const QVariant& end) const {
  return toQt(DbDatePick::endInitial(fromQt(start), optionalMoment(end)));
}
// Takes the start as an argument and never sees the stored cell, so the caller must pass the start
// that is to be kept.
DbCellValue DbRules::afterEndPicked(const QDateTime& start, const QDateTime& picked, bool includeTime) const {
  return DbCellValue(
      DbValue(DbDatePick::afterEndPicked(fromQt(start), fromQt(picked), includeTime).toStdString()));
}

int DbRules::textOffsetAt(const QString& text, const QFont& font, int alignment, double width,
                          double lineHeight, int maxLines, QPointF point) const {
  return DbEditableTextRules::textOffsetAt(text, font, Qt::Alignment(alignment), width, lineHeight, maxLines,
                                           point);
}

// Turns the actions allowed for this row into maps for the menu. Which actions appear depends on
// the default flag and on whether the row is first or last.
QVariantList DbRules::templateMenuItems(bool isDefault, bool isFirst, bool isLast, bool russian) const {
  // Indexed by the numeric value of DbTemplateAction, so the order must follow that enum. Apart
  // from "edit" and "rename", these names are the ones DbTemplatesMenuModel::handle() looks up.
  static const char* const names[] = {"edit",      "setDefault", "clearDefault", "rename",
                                      "duplicate", "moveUp",     "moveDown",     "delete"};
  QVariantList out;
  for (DbTemplateAction a : dbTemplateMenuItems(isDefault, isFirst, isLast)) {
    out << QVariantMap{{QStringLiteral("value"), QString::fromLatin1(names[int(a)])},
                       {QStringLiteral("label"), dbTemplateActionLabel(a, russian)},
                       // The anchored menu draws the regular font, which has every icon by its base name.
                       {QStringLiteral("icon"), dbTemplateActionIcon(a).remove(QStringLiteral("_outlined"))},
                       {QStringLiteral("destructive"), a == DbTemplateAction::remove}};
  }
  return out;
}
// Only a real string counts as an answer. An empty string is still passed to the rule as an
// answer, whereas undefined or null is passed as none.
QVariant DbRules::templateNameResult(const QVariant& answer) const {
  const auto r = dbTemplateNameResult(
      answer.typeId() == QMetaType::QString ? std::optional<QString>(answer.toString()) : std::nullopt);
  return r ? QVariant(*r) : QVariant();
}

// The date picker methods that need the current time read it here, so setNowForTests() makes them
// repeatable.
DateTime DbRules::now() const {
  return now_ ? fromQt(*now_) : SystemClock().now();
}

// A negative length means no limit. A new limit applies from the next edit on; text already in the
// field is not cut here.
void DbTextController::setMaxLength(int length) {
  if (maxLength_ != length) {
    maxLength_ = length;
    Q_EMIT maxLengthChanged();
  }
}

// Stores the field's value after the length rule has been applied. Moving the caret, or typing
// that the limit cancels out, leaves the text equal and so publishes nothing.
void DbTextController::editFromField(const TextEditingValue& fieldValue) {
  const QString before = text();
  setValue(DbEditableTextRules::limitLength(value(), fieldValue,
                                            maxLength_ >= 0 ? std::optional<int>(maxLength_) : std::nullopt));
  if (text() != before) {
    // Recorded before the signal, because a handler may call takeOwnerText() straight away and the
    // comparison there needs the text just published.
    lastPublished_ = text();
    Q_EMIT published(text());
  }
}

// The rule weighs the owner's text against the current text, the focus and the last published
// text. When it does not say to take over, the field is left untouched.
void DbTextController::takeOwnerText(const QString& ownerText, bool focused) {
  if (DbEditableTextRules::ownerText(ownerText, text(), focused, lastPublished_) ==
      DbEditableTextRules::OwnerText::takeOver) {
    ExternalTextEdit::applyExternalText(*this, ownerText);
  }
}

// Clamped to the text, so for four characters an offset of 9 puts the caret at 4 and -1 puts it at
// 0. Any selection collapses.
void DbTextController::placeCaret(int offset) {
  setValue(TextEditingValue::collapsedAt(text(), std::clamp(offset, 0, int(text().size()))));
}

// Moves the filter from the old object to the new one, so that a former target no longer triggers
// submitted(). The pointer clears itself when the target is destroyed, so a deleted object is not
// touched here.
void DbEnterFilter::setTarget(QObject* target) {
  if (target_ == target) {
    return;
  }
  if (target_) {
    target_->removeEventFilter(this);
  }
  target_ = target;
  if (target_) {
    target_->installEventFilter(this);
  }
  Q_EMIT targetChanged();
}

bool DbEnterFilter::eventFilter(QObject* watched, QEvent* event) {
  if (active_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Covers both the main Return key and the keypad Enter. Only Shift is exempt, so Ctrl+Enter
    // submits too.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !key->modifiers().testFlag(Qt::ShiftModifier)) {
      Q_EMIT submitted();
      // Returning true consumes the key press, which is what keeps the line break out of the
      // field.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Starts with an empty column, no selection and single choice, because the editor needs all three
// at once. The setters replace them one at a time.
DbOptionsEditorModel::DbOptionsEditorModel(QObject* parent)
    : QAbstractListModel(parent), editor_(DbColumn(QString()), {}, false) {}

int DbOptionsEditorModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DbOptionsEditorModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) {
    return {};
  }
  const DbOption& o = rows_[index.row()];
  switch (role) {
    case OptionIdRole:
      return o.id;
    case LabelRole:
      return o.label;
    case ColorIndexRole:
      return o.colorIndex;
    case SelectedRole:
      // Asked from the editor at read time and not kept in rows_, so a changed selection needs a
      // dataChanged signal even when the option itself is the same.
      return editor_.selected().contains(o.id);
    default:
      return {};
  }
}

QHash<int, QByteArray> DbOptionsEditorModel::roleNames() const {
  return {{OptionIdRole, "optionId"},
          {LabelRole, "label"},
          {ColorIndexRole, "colorIndex"},
          {SelectedRole, "selected"}};
}

// Builds a new editor and carries over the selection and the multiple flag, as the next two
// setters do for their counterparts, so the three can be set in any order. The query is not
// carried over. An empty column is ignored.
void DbOptionsEditorModel::setColumn(const DbColumnValue& column) {
  if (column.column) {
    editor_ = DbOptionsEditor(*column.column, editor_.selected(), editor_.multiple());
    syncRows();
  }
}
void DbOptionsEditorModel::setSelected(const QStringList& ids) {
  editor_ = DbOptionsEditor(editor_.column(), ids, editor_.multiple());
  syncRows();
}
void DbOptionsEditorModel::setMultiple(bool multiple) {
  editor_ = DbOptionsEditor(editor_.column(), editor_.selected(), multiple);
  syncRows();
}
void DbOptionsEditorModel::setQuery(const QString& query) {
  // Setting the same query again does nothing, which spares the rows a pointless update and stops
  // a two-way binding from going round in circles.
  if (query != editor_.query()) {
    editor_.setQuery(query);
    syncRows();
  }
}

void DbOptionsEditorModel::create() {
  finish(editor_.create(editor_.query()));
}
void DbOptionsEditorModel::submit(const QString& text) {
  finish(editor_.submit(text));
}
void DbOptionsEditorModel::toggle(const QString& optionId) {
  finish(editor_.toggle(optionId));
}
void DbOptionsEditorModel::recolor(const QString& optionId) {
  finish(editor_.recolor(optionId));
}
void DbOptionsEditorModel::remove(const QString& optionId) {
  finish(editor_.remove(optionId));
}

// Shared end of all five edits. Rows are updated first so that handlers see the new state, and
// edited comes before closeRequested so that the owner has the result before the dialog is asked
// to close.
void DbOptionsEditorModel::finish(DbOptionsEditor::Outcome outcome) {
  syncRows();
  if (outcome.emit) {
    Q_EMIT edited(DbColumnValue(editor_.column()), editor_.selected());
  }
  if (outcome.close) {
    Q_EMIT closeRequested();
  }
}

// Rows leave and arrive one by one and the rest change in place, so the list never resets under a
// finger. Both lists keep the stored order, so what stays keeps its relative order.
void DbOptionsEditorModel::syncRows() {
  const QList<DbOption> next = editor_.shown();
  const auto inNext = [&](const QString& id) {
    return std::any_of(next.cbegin(), next.cend(), [&](const DbOption& o) { return o.id == id; });
  };
  // Runs from the end so that removing a row does not shift the ones still to be checked.
  for (int i = int(rows_.size()) - 1; i >= 0; --i) {
    if (!inNext(rows_[i].id)) {
      beginRemoveRows({}, i, i);
      rows_.removeAt(i);
      endRemoveRows();
    }
  }
  // Walks the wanted list and inserts whatever is missing at its place. With rows A, C and wanted
  // A, B, C, B goes in at 1 and C then matches at 2. This needs unique ids and an unchanged
  // relative order: rows A, B against wanted B, A would end as B, A, B.
  for (int i = 0; i < next.size(); ++i) {
    if (i >= rows_.size() || rows_[i].id != next[i].id) {
      beginInsertRows({}, i, i);
      rows_.insert(i, next[i]);
      endInsertRows();
    } else {
      rows_[i] = next[i];
    }
  }
  // One signal over the whole list covers options replaced in place as well as the selected flags.
  // The check avoids building indexes for an empty list.
  if (!rows_.isEmpty()) {
    Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
  }
  Q_EMIT stateChanged();
}

DbTemplatesMenuModel::DbTemplatesMenuModel(QObject* parent)
    : QAbstractListModel(parent), menu_(makeMenu({}, std::nullopt)) {}

// Wires a fresh menu to this model. The callbacks look up the JavaScript functions when they run,
// so duplicatePage and deletePage may be set or replaced after the menu is made.
DbTemplatesMenu DbTemplatesMenuModel::makeMenu(QList<DatabaseTemplatePtr> list,
                                               std::optional<QString> defaultId) {
  DbTemplatesMenu::Callbacks callbacks;
  callbacks.listChanged = [this](const auto& l, const auto& d) { committed(l, d); };
  callbacks.duplicatePage = [this](const DatabaseTemplatePtr& t) -> DatabaseTemplatePtr {
    QJSEngine* engine = qjsEngine(this);
    // Without an engine or a callable function the menu gets a null template, the same as when the
    // function returns something that is not a template.
    if (!engine || !duplicatePage_.isCallable()) {
      return nullptr;
    }
    const QJSValue result = duplicatePage_.call({engine->toScriptValue(DbTemplateValue{t})});
    return engine->fromScriptValue<DbTemplateValue>(result).value;
  };
  callbacks.deletePage = [this](const DatabaseTemplatePtr& t) {
    QJSEngine* engine = qjsEngine(this);
    if (engine && deletePage_.isCallable()) {
      deletePage_.call({engine->toScriptValue(DbTemplateValue{t})});
    }
  };
  return DbTemplatesMenu(std::move(list), std::move(defaultId), std::move(callbacks));
}

int DbTemplatesMenuModel::rowCount(const QModelIndex& parent) const {
  // The number of rows announced to views, kept apart from the menu's list so that committed() can
  // compare the old count with the new one.
  return parent.isValid() ? 0 : shownRows_;
}

QVariant DbTemplatesMenuModel::data(const QModelIndex& index, int role) const {
  // Rows are read straight from the menu's list. The default, first and last flags are worked out
  // from the row's position, so moving one template can change the flags of its neighbours.
  const auto& list = menu_.templates();
  if (!index.isValid() || index.row() >= list.size()) {
    return {};
  }
  const int row = index.row();
  switch (role) {
    case TemplateIdRole:
      return list[row]->id;
    case NameRole:
      return list[row]->name;
    case IsDefaultRole:
      return menu_.isDefault(row);
    case IsFirstRole:
      return row == 0;
    case IsLastRole:
      return row == list.size() - 1;
    case TemplateRole:
      return QVariant::fromValue(DbTemplateValue{list[row]});
    default:
      return {};
  }
}

QHash<int, QByteArray> DbTemplatesMenuModel::roleNames() const {
  return {{TemplateIdRole, "templateId"}, {NameRole, "name"},     {IsDefaultRole, "isDefault"},
          {IsFirstRole, "isFirst"},       {IsLastRole, "isLast"}, {TemplateRole, "templateValue"}};
}

// Replaces the menu together with its working state. Nothing is sent through listChanged, since
// this is the owner's own data coming in.
void DbTemplatesMenuModel::setTemplates(const DbTemplatesValue& value) {
  beginResetModel();  // only when the menu opens, before anything is shown
  menu_ = makeMenu(value.templates, value.defaultId);
  shownRows_ = int(value.templates.size());
  endResetModel();
  Q_EMIT stateChanged();
}

void DbTemplatesMenuModel::handle(const QString& action, int index) {
  static const QHash<QString, DbTemplateAction> actions{
      {QStringLiteral("setDefault"), DbTemplateAction::setDefault},
      {QStringLiteral("clearDefault"), DbTemplateAction::clearDefault},
      {QStringLiteral("duplicate"), DbTemplateAction::duplicate},
      {QStringLiteral("moveUp"), DbTemplateAction::moveUp},
      {QStringLiteral("moveDown"), DbTemplateAction::moveDown},
      {QStringLiteral("delete"), DbTemplateAction::remove}};
  // Names outside the table are ignored, including "edit" and "rename" from the popup; renaming
  // has its own method because it needs the new name.
  if (const auto it = actions.find(action); it != actions.end()) {
    menu_.handle(*it, index);
  }
}

// A name that is not a string is handed on as no name, leaving the decision to the menu.
void DbTemplatesMenuModel::rename(int index, const QVariant& name) {
  menu_.rename(index,
               name.typeId() == QMetaType::QString ? std::optional<QString>(name.toString()) : std::nullopt);
}

// An index out of range gives a wrapper around a null pointer, whose id and name read as empty.
DbTemplateValue DbTemplatesMenuModel::templateAt(int index) const {
  const auto& list = menu_.templates();
  return index >= 0 && index < list.size() ? DbTemplateValue{list[index]} : DbTemplateValue{};
}

// Called by the menu with its new list and default id after a change, through the listChanged
// callback set in makeMenu().
void DbTemplatesMenuModel::committed(const QList<DatabaseTemplatePtr>& list,
                                     const std::optional<QString>& defaultId) {
  // The rows follow the committed list in place: same length changes data, else rows come and go.
  const int before = shownRows_;
  const int after = int(list.size());
  shownRows_ = after;
  // Only the tail is announced as gone or new, whichever template was really affected: going from
  // 5 to 3 removes rows 3 and 4, going from 3 to 4 inserts row 3. The dataChanged below then
  // refreshes the contents of all remaining rows.
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    endRemoveRows();
  } else if (after > before) {
    beginInsertRows({}, before, after - 1);
    endInsertRows();
  }
  if (after > 0) {
    Q_EMIT dataChanged(index(0), index(after - 1));
  }
  Q_EMIT stateChanged();
  // Sent last, so the owner hears of the new list once the rows and properties of this model
  // already match it.
  Q_EMIT listChanged(DbTemplatesValue{list, defaultId});
}

}  // namespace quelta

#include "moc_database_qml.cpp"
