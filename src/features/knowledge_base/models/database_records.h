#pragma once

#include "core/time/date_time.h"
#include "features/knowledge_base/models/editor_block.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace quelta {

// Declaration order matters: an unknown stored name reads as the first value.
enum class DbPropertyType { text, number, select, multiSelect, date, checkbox };
enum class DbViewType { table, timeline, gallery, board };
enum class DbPageOpenMode { fullPage, popup };

QString dbPropertyTypeName(DbPropertyType type);
QString dbViewTypeName(DbViewType type);
QString dbPageOpenModeName(DbPageOpenMode mode);
// Stored enum members: matched by name, an unknown name reads as the first value; raise ShapeError for a
// member that is not a string.
DbViewType dbViewTypeMember(const Json& object, const char* key);
DbPageOpenMode dbPageOpenModeMember(const Json& object, const char* key);

// A cell value as stored: a string, a number, a list of option ids or true. Values are kept exactly as
// read and are not checked against their column.
using DbValue = Json;
// Cell values by column id, in insertion order (a JSON object).
using DbValues = Json;

// One choice of a select or multi-select column.
struct DbOption {
  explicit DbOption(QString label, qint64 colorIndex = 0, QString optionId = {})
      : id(optionId.isNull() ? freshId() : std::move(optionId)),
        label(std::move(label)),
        colorIndex(colorIndex) {}

  QString id;
  QString label;
  qint64 colorIndex = 0;  // a position in the option colour palette

  Json toJson() const;
  static DbOption fromJson(const Json& object);
};

// A typed property; its id keys the values of every row.
struct DbColumn {
  explicit DbColumn(QString name, DbPropertyType type = DbPropertyType::text, double width = 180.0,
                    QList<DbOption> options = {}, bool includeTime = false, bool includeEnd = false,
                    QString columnId = {})
      : id(columnId.isNull() ? freshId() : std::move(columnId)),
        name(std::move(name)),
        type(type),
        width(width),
        options(std::move(options)),
        includeTime(includeTime),
        includeEnd(includeEnd) {}

  static constexpr double kDefaultWidth = 180.0;

  QString id;
  QString name;
  DbPropertyType type = DbPropertyType::text;
  double width = kDefaultWidth;  // logical pixels
  QList<DbOption> options;
  bool includeTime = false;  // date columns
  bool includeEnd = false;   // date columns: a value may be a range

  // The first option with that id; none for an absent id or no match.
  std::optional<DbOption> optionById(const std::optional<QString>& optionId) const;

  Json toJson() const;
  static DbColumn fromJson(const Json& object);
};

struct DbView {
  explicit DbView(DbViewType type, QString name = {}, bool showCardPreview = true, QString viewId = {})
      : id(viewId.isNull() ? freshId() : std::move(viewId)),
        type(type),
        name(std::move(name)),
        showCardPreview(showCardPreview) {}

  QString id;
  DbViewType type = DbViewType::table;
  QString name;  // empty: the view bar shows the type's own label
  bool showCardPreview = true;

  Json toJson() const;
  static DbView fromJson(const Json& object);
};

// One record. Its title lives here as a cached copy of its page's title; its body is that page.
struct DbRow {
  explicit DbRow(QString cachedTitle = {}, std::optional<QString> pageId = {},
                 DbValues values = Json::object(), QString rowId = {})
      : id(rowId.isNull() ? freshId() : std::move(rowId)),
        pageId(std::move(pageId)),
        cachedTitle(std::move(cachedTitle)),
        values(std::move(values)) {}

  QString id;
  std::optional<QString> pageId;
  QString cachedTitle;
  DbValues values;

  // Given fields replace the old ones; the id is kept, and a page id can be set but not cleared this way.
  std::shared_ptr<const DbRow> copyWith(std::optional<QString> newTitle,
                                        std::optional<QString> newPageId = std::nullopt,
                                        std::optional<DbValues> newValues = std::nullopt) const;
  // A copy with a new values map: none or an empty list removes the key, anything else is stored.
  std::shared_ptr<const DbRow> withValue(const QString& columnId, const std::optional<DbValue>& value) const;
  // The value under a column id, or nullptr.
  const DbValue* valueOf(const QString& columnId) const;

  Json toJson() const;
  static DbRow fromJson(const Json& object);
};

struct DatabaseTemplate {
  explicit DatabaseTemplate(QString name, std::optional<QString> pageId = {},
                            DbValues values = Json::object(), QString templateId = {})
      : id(templateId.isNull() ? freshId() : std::move(templateId)),
        name(std::move(name)),
        pageId(std::move(pageId)),
        values(std::move(values)) {}

  QString id;
  QString name;
  std::optional<QString> pageId;  // the template's own page, copied into records made from it
  DbValues values;

  Json toJson() const;
  static DatabaseTemplate fromJson(const Json& object);
};

using DbColumnPtr = std::shared_ptr<const DbColumn>;
using DbViewPtr = std::shared_ptr<const DbView>;
using DbRowPtr = std::shared_ptr<const DbRow>;
using DatabaseTemplatePtr = std::shared_ptr<const DatabaseTemplate>;

// A date cell's value: a start, or a start and an end, as local wall-clock times.
struct DbDateValue {
  std::optional<DateTime> start;
  std::optional<DateTime> end;

  bool isEmpty() const { return !start && !end; }

  // A value that is not a string, or is empty, gives the empty value; an unreadable part gives none for
  // that part alone. Times read as UTC keep their fields as local fields.
  static DbDateValue parse(const DbValue& raw);
  // "YYYY-MM-DDTHH:MM:SS.mmm" (more digits for microseconds), then "/" and the end only when the end is
  // strictly after the start.
  static QString format(const DateTime& start, const std::optional<DateTime>& end = std::nullopt);
  // 23:59 local time on the same calendar day.
  static DateTime endOfDay(const DateTime& value);
};

}  // namespace quelta
