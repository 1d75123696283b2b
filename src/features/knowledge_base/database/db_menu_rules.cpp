/*
 * Gives the display texts and icon names of property types and view types, and makes changed
 * copies of columns. Labels depend on the type and a language flag, icon names on the type alone.
 * Each function works only from its arguments and stores nothing, so a changed column takes effect
 * only once the caller puts the returned copy to use.
 */
#include "features/knowledge_base/database/db_menu_rules.h"

namespace quelta {

QString dbTypeLabel(DbPropertyType type, bool russian) {
  // There is no default branch, so compilers that check switches over enums can warn when a new
  // type has no case. A value that matches no case leaves the switch and gives an empty string.
  switch (type) {
    case DbPropertyType::text:
      return russian ? QStringLiteral("Текст") : QStringLiteral("Text");
    case DbPropertyType::number:
      return russian ? QStringLiteral("Число") : QStringLiteral("Number");
    case DbPropertyType::select:
      return russian ? QStringLiteral("Выбор") : QStringLiteral("Select");
    case DbPropertyType::multiSelect:
      return russian ? QStringLiteral("Мультивыбор") : QStringLiteral("Multi-select");
    case DbPropertyType::date:
      return russian ? QStringLiteral("Дата") : QStringLiteral("Date");
    case DbPropertyType::checkbox:
      return russian ? QStringLiteral("Флажок") : QStringLiteral("Checkbox");
  }
  return {};
}

QString dbTypeIcon(DbPropertyType type) {
  switch (type) {
    case DbPropertyType::text:
      return QStringLiteral("notes");
    case DbPropertyType::number:
      return QStringLiteral("tag");
    case DbPropertyType::select:
      return QStringLiteral("expand_circle_down_outlined");
    case DbPropertyType::multiSelect:
      return QStringLiteral("checklist");
    case DbPropertyType::date:
      return QStringLiteral("calendar_today_outlined");
    case DbPropertyType::checkbox:
      return QStringLiteral("check_box_outlined");
  }
  return {};
}

QString dbViewTypeLabel(DbViewType type, bool russian) {
  switch (type) {
    case DbViewType::table:
      return russian ? QStringLiteral("Таблица") : QStringLiteral("Table");
    case DbViewType::timeline:
      return russian ? QStringLiteral("Таймлайн") : QStringLiteral("Timeline");
    case DbViewType::gallery:
      return russian ? QStringLiteral("Галерея") : QStringLiteral("Gallery");
    case DbViewType::board:
      return russian ? QStringLiteral("Доска") : QStringLiteral("Board");
  }
  return {};
}

QString dbViewTypeIcon(DbViewType type) {
  switch (type) {
    case DbViewType::table:
      return QStringLiteral("table_rows_outlined");
    case DbViewType::timeline:
      return QStringLiteral("view_timeline_outlined");
    case DbViewType::gallery:
      return QStringLiteral("view_carousel_outlined");
    case DbViewType::board:
      return QStringLiteral("view_kanban_outlined");
  }
  return {};
}

QString dbViewDisplayName(const DbView& view, bool russian) {
  // The fallback is worked out on each call and not written into the view, so an unnamed table
  // reads "Table" or "Таблица" as the flag changes, while a given name stays the same in both
  // languages.
  return view.name.isEmpty() ? dbViewTypeLabel(view.type, russian) : view.name;
}

namespace DbColumnMenuRules {

// The column is taken by value, so the caller's own object stays as it was, and the returned
// parameter is moved out, not copied again.
DbColumn withName(DbColumn column, const QString& name) {
  column.name = name;
  return column;
}
DbColumn withType(DbColumn column, DbPropertyType type) {
  // Only the type changes: the options and the time and end flags stay in the column, so a later
  // switch back finds them again.
  column.type = type;
  return column;
}
DbColumn withIncludeTime(DbColumn column, bool on) {
  column.includeTime = on;
  return column;
}
DbColumn withIncludeEnd(DbColumn column, bool on) {
  // Independent of includeTime: turning the end off leaves the time setting alone, and the other
  // way round.
  column.includeEnd = on;
  return column;
}

}  // namespace DbColumnMenuRules

}  // namespace quelta
