#pragma once

#include "features/knowledge_base/models/database_records.h"

#include <QString>

namespace quelta {

// Labels and icons of property types and view layouts, and which rows the column and view menus show.
QString dbTypeLabel(DbPropertyType type, bool russian);
QString dbTypeIcon(DbPropertyType type);
QString dbViewTypeLabel(DbViewType type, bool russian);
QString dbViewTypeIcon(DbViewType type);
// The view's own name, else its layout's label.
QString dbViewDisplayName(const DbView& view, bool russian);

namespace DbColumnMenuRules {
// The title column shows only the name field and "Done".
inline bool showsTypeRows(bool isTitleColumn) {
  return !isTitleColumn;
}
inline bool showsOptions(const DbColumn& c, bool isTitle) {
  return !isTitle && (c.type == DbPropertyType::select || c.type == DbPropertyType::multiSelect);
}
inline bool showsDateToggles(const DbColumn& c, bool isTitle) {
  return !isTitle && c.type == DbPropertyType::date;
}
// Edits of the working copy: each keeps the id and every field it does not name.
DbColumn withName(DbColumn column, const QString& name);
DbColumn withType(DbColumn column, DbPropertyType type);
DbColumn withIncludeTime(DbColumn column, bool on);
DbColumn withIncludeEnd(DbColumn column, bool on);
}  // namespace DbColumnMenuRules

// The view menu's state, taken from the view and the block when the menu opens.
struct DbViewMenuState {
  DbViewType type = DbViewType::table;
  DbPageOpenMode openMode = DbPageOpenMode::fullPage;
  bool showProperties = true;
  bool showCardPreview = true;
  bool canDelete = false;  // the block had more than one view at opening

  // "Show card content" shows only while the gallery layout is chosen in the menu.
  bool showsCardContent() const { return type == DbViewType::gallery; }
};

}  // namespace quelta
