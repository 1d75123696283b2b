#pragma once

#include "features/knowledge_base/database/db_options_editor.h"
#include "features/knowledge_base/database/db_templates_menu.h"
#include "features/knowledge_base/models/database_records.h"
#include "shared/text_input/text_editing_controller.h"
#include "shared/theme/app_theme.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace quelta {

// A cell value as stored, carried through QML untouched, so that 3.0 stays a floating-point number and
// 2^53 + 1 an exact integer on the way from the block to a cell and back.
struct DbCellValue {
  Q_GADGET
  QML_VALUE_TYPE(dbCellValue)
  Q_PROPERTY(bool isNull READ isNull)

 public:
  DbCellValue() = default;
  explicit DbCellValue(DbValue v) : value(std::move(v)) {}
  DbValue value;

  bool isNull() const { return value.is_null() || (value.is_array() && value.empty()); }
  // The text of a text value; nothing for other kinds (a retyped column).
  Q_INVOKABLE QString text() const;
  Q_INVOKABLE QString numberText() const;
  Q_INVOKABLE bool isTrue() const { return value.is_boolean() && value.get<bool>(); }
  // A select value's option id; empty for other kinds.
  Q_INVOKABLE QString optionId() const;
  // A multi-select value's elements, each as text; none for other kinds.
  Q_INVOKABLE QStringList optionIds() const;
  bool operator==(const DbCellValue&) const = default;
};

// A column, carried through QML; read by the cells and menus, edited only through the rules.
struct DbColumnValue {
  Q_GADGET
  QML_VALUE_TYPE(dbColumn)
  Q_PROPERTY(bool valid READ valid)
  Q_PROPERTY(QString id READ id)
  Q_PROPERTY(QString name READ name)
  Q_PROPERTY(int type READ type)
  Q_PROPERTY(QVariantList options READ options)
  Q_PROPERTY(bool includeTime READ includeTime)
  Q_PROPERTY(bool includeEnd READ includeEnd)

 public:
  DbColumnValue() = default;
  explicit DbColumnValue(DbColumn c) : column(std::move(c)) {}
  std::optional<DbColumn> column;

  bool valid() const { return column.has_value(); }
  QString id() const { return column ? column->id : QString(); }
  QString name() const { return column ? column->name : QString(); }
  int type() const { return column ? int(column->type) : 0; }
  bool includeTime() const { return column && column->includeTime; }
  bool includeEnd() const { return column && column->includeEnd; }
  // Each as { id, label, colorIndex }.
  QVariantList options() const;
  // { id, label, colorIndex } of the option, or an empty map.
  Q_INVOKABLE QVariantMap optionById(const QString& optionId) const;
  Q_INVOKABLE quelta::DbColumnValue withName(const QString& name) const;
  Q_INVOKABLE quelta::DbColumnValue withType(int type) const;
  Q_INVOKABLE quelta::DbColumnValue withIncludeTime(bool on) const;
  Q_INVOKABLE quelta::DbColumnValue withIncludeEnd(bool on) const;
  bool operator==(const DbColumnValue& o) const {
    return column.has_value() == o.column.has_value() && (!column || column->toJson() == o.column->toJson());
  }
};

// A block's templates and default id, carried through QML.
struct DbTemplatesValue {
  Q_GADGET
  QML_VALUE_TYPE(dbTemplates)

 public:
  QList<DatabaseTemplatePtr> templates;
  std::optional<QString> defaultId;
  bool operator==(const DbTemplatesValue&) const = default;
};

// One template, carried through QML to the block view's callbacks.
struct DbTemplateValue {
  Q_GADGET
  QML_VALUE_TYPE(dbTemplate)
  Q_PROPERTY(QString id READ id)
  Q_PROPERTY(QString name READ name)

 public:
  DatabaseTemplatePtr value;
  QString id() const { return value ? value->id : QString(); }
  QString name() const { return value ? value->name : QString(); }
  bool operator==(const DbTemplateValue&) const = default;
};

// The database controls' texts, labels, colours and value rules for QML.
class DbRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit DbRules(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QString typeLabel(int type, bool russian) const;
  Q_INVOKABLE QString typeIcon(int type) const;
  Q_INVOKABLE QString viewTypeLabel(int type, bool russian) const;
  Q_INVOKABLE QString viewTypeIcon(int type) const;
  // A view given as { id, type, name }.
  Q_INVOKABLE QString viewDisplayName(const QVariantMap& view, bool russian) const;
  Q_INVOKABLE QColor optionColor(qint64 index) const;
  Q_INVOKABLE QString createOptionLabel(const QString& query, bool russian) const;
  Q_INVOKABLE quelta::TextStyle restyled(quelta::TextStyle style, int weight, const QColor& color) const {
    style.weight = weight;
    style.color = color;
    return style;
  }

  Q_INVOKABLE quelta::DbCellValue nullValue() const { return {}; }
  Q_INVOKABLE quelta::DbCellValue trueValue() const { return DbCellValue(DbValue(true)); }
  // Empty text clears; other text is stored untrimmed.
  Q_INVOKABLE quelta::DbCellValue textValue(const QString& text) const;
  Q_INVOKABLE quelta::DbCellValue optionValue(const QString& optionId) const;
  Q_INVOKABLE quelta::DbCellValue optionListValue(const QStringList& ids) const;
  // { write: bool, value: dbCellValue }: what a number cell writes for a typed text.
  Q_INVOKABLE QVariantMap numberEdit(const QString& text) const;

  // Date cells. Moments cross as local wall-clock Date objects; none as undefined.
  Q_INVOKABLE QVariant dateStart(const quelta::DbCellValue& value) const;
  Q_INVOKABLE QVariant dateEnd(const quelta::DbCellValue& value) const;
  // `timeFormat` is the settings' time format ("system", "h24", "h12"), as the block's other views get it;
  // empty while the settings are not loaded.
  Q_INVOKABLE QString dateLabel(const QDateTime& moment, bool includeTime, bool russian,
                                const QString& timeFormat) const;
  // The 24 labels of the timeline's time axis in the settings' time format ("system", "h24", "h12"; empty
  // while the settings are not loaded, which reads as 24-hour), in the app's language.
  Q_INVOKABLE QStringList hourAxisLabels(const QString& timeFormat, bool russian) const;
  Q_INVOKABLE QDate firstDay(const QVariant& notBefore) const;
  Q_INVOKABLE QDate lastDay() const;
  Q_INVOKABLE QDate initialDay(const QVariant& initial, const QVariant& notBefore) const;
  Q_INVOKABLE QVariantMap initialTime(const QVariant& initial) const;
  // The moment of a pick; `hour` below 0: the time picker was dismissed.
  Q_INVOKABLE QDateTime composePick(const QDate& day, bool includeTime, int hour, int minute,
                                    const QVariant& initial) const;
  Q_INVOKABLE quelta::DbCellValue afterStartPicked(const quelta::DbCellValue& current,
                                                   const QDateTime& picked) const;
  Q_INVOKABLE QDateTime endInitial(const QDateTime& start, const QVariant& end) const;
  Q_INVOKABLE quelta::DbCellValue afterEndPicked(const QDateTime& start, const QDateTime& picked,
                                                 bool includeTime) const;

  // The caret offset of a tap on a display laid out with these settings.
  Q_INVOKABLE int textOffsetAt(const QString& text, const QFont& font, int alignment, double width,
                               double lineHeight, int maxLines, QPointF point) const;

  // Templates menu.
  Q_INVOKABLE QVariantList templateMenuItems(bool isDefault, bool isFirst, bool isLast, bool russian) const;
  Q_INVOKABLE QVariant templateNameResult(const QVariant& answer) const;

  // The clock of the date pickers; tests set it.
  Q_INVOKABLE void setNowForTests(const QDateTime& now) { now_ = now; }

 private:
  DateTime now() const;
  std::optional<QDateTime> now_;
};

// The field controller of the editable text: cuts input at `maxLength`, publishes each change of the text
// made in the field, and takes the owner's text over unless it is the echo of the user's own change.
class DbTextController : public TextEditingController {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged)

 public:
  explicit DbTextController(QObject* parent = nullptr) : TextEditingController(parent) {}

  int maxLength() const { return maxLength_; }
  void setMaxLength(int length);
  void editFromField(const TextEditingValue& fieldValue) override;

  Q_INVOKABLE void takeOwnerText(const QString& text, bool focused);
  Q_INVOKABLE void placeCaret(int offset);

 Q_SIGNALS:
  void maxLengthChanged();
  void published(const QString& text);

 private:
  int maxLength_ = -1;
  std::optional<QString> lastPublished_;
};

// Enter without Shift, taken from a field before it inserts a line break.
class DbEnterFilter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool active MEMBER active_)

 public:
  explicit DbEnterFilter(QObject* parent = nullptr) : QObject(parent) {}
  QObject* target() const { return target_; }
  void setTarget(QObject* target);

 Q_SIGNALS:
  void targetChanged();
  void submitted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QObject> target_;
  bool active_ = true;
};

// The options editor over a working copy of a property: the shown rows (changed in place as the query
// filters them), the create row, and the edits, each handed back through `edited`.
class DbOptionsEditorModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::DbColumnValue column READ column WRITE setColumn NOTIFY stateChanged)
  Q_PROPERTY(QStringList selected READ selected WRITE setSelected NOTIFY stateChanged)
  Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY stateChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY stateChanged)
  Q_PROPERTY(bool showsCreateRow READ showsCreateRow NOTIFY stateChanged)
  Q_PROPERTY(QString needle READ needle NOTIFY stateChanged)

 public:
  enum Role { OptionIdRole = Qt::UserRole + 1, LabelRole, ColorIndexRole, SelectedRole };
  explicit DbOptionsEditorModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  DbColumnValue column() const { return DbColumnValue(editor_.column()); }
  // The inputs are read once, when the dialog opens; later sets start over.
  void setColumn(const DbColumnValue& column);
  QStringList selected() const { return editor_.selected(); }
  void setSelected(const QStringList& ids);
  bool multiple() const { return editor_.multiple(); }
  void setMultiple(bool multiple);
  QString query() const { return editor_.query(); }
  void setQuery(const QString& query);
  bool showsCreateRow() const { return editor_.showsCreateRow(); }
  QString needle() const { return editor_.needle(); }

  Q_INVOKABLE void create();
  Q_INVOKABLE void submit(const QString& text);
  Q_INVOKABLE void toggle(const QString& optionId);
  Q_INVOKABLE void recolor(const QString& optionId);
  Q_INVOKABLE void remove(const QString& optionId);

 Q_SIGNALS:
  void stateChanged();
  // The property with the working options, and the selection.
  void edited(quelta::DbColumnValue column, QStringList selected);
  void closeRequested();

 private:
  void finish(DbOptionsEditor::Outcome outcome);
  void syncRows();

  DbOptionsEditor editor_;
  QList<DbOption> rows_;
};

// The templates menu's working list: one row per template, the popup's items, and the actions, each
// committed through `listChanged`. The page work is the block view's, through the three callbacks.
class DbTemplatesMenuModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::DbTemplatesValue templates READ templates WRITE setTemplates NOTIFY stateChanged)
  Q_PROPERTY(QJSValue duplicatePage READ duplicatePage WRITE setDuplicatePage)
  Q_PROPERTY(QJSValue deletePage READ deletePage WRITE setDeletePage)

 public:
  enum Role {
    TemplateIdRole = Qt::UserRole + 1,
    NameRole,
    IsDefaultRole,
    IsFirstRole,
    IsLastRole,
    TemplateRole
  };
  explicit DbTemplatesMenuModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  DbTemplatesValue templates() const { return {menu_.templates(), menu_.defaultId()}; }
  QJSValue duplicatePage() const { return duplicatePage_; }
  void setDuplicatePage(const QJSValue& f) { duplicatePage_ = f; }
  QJSValue deletePage() const { return deletePage_; }
  void setDeletePage(const QJSValue& f) { deletePage_ = f; }
  void setTemplates(const DbTemplatesValue& value);

  // Actions by name: "setDefault", "clearDefault", "duplicate", "moveUp", "moveDown", "delete".
  Q_INVOKABLE void handle(const QString& action, int index);
  Q_INVOKABLE void rename(int index, const QVariant& name);
  Q_INVOKABLE quelta::DbTemplateValue templateAt(int index) const;

 Q_SIGNALS:
  void stateChanged();
  void listChanged(quelta::DbTemplatesValue templates);

 private:
  void committed(const QList<DatabaseTemplatePtr>& list, const std::optional<QString>& defaultId);
  DbTemplatesMenu makeMenu(QList<DatabaseTemplatePtr> list, std::optional<QString> defaultId);

  QJSValue duplicatePage_;
  QJSValue deletePage_;
  DbTemplatesMenu menu_;
  int shownRows_ = 0;
};

}  // namespace quelta
