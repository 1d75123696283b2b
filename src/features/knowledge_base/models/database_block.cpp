/*
 * Builds, copies, saves and loads a database block whose state sits in one Fields value. Creating,
 * copying, cloning and loading all end in the same constructor, which guarantees at least one
 * view, and activeView relies on that. Changes go through copyWith, which returns a new block with
 * the old id. Rows refer to columns by id and the block refers to its active view and default
 * template by id, so those ids have to survive wherever the references do.
 */
#include "features/knowledge_base/models/database_block.h"

#include "features/knowledge_base/models/json_read.h"

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

constexpr double kTitleColumnWidth = 240.0;

// Reads the array under `key` in its stored order; an absent member gives an empty list, which the
// caller may then fill with a default.
template <typename T>
QList<std::shared_ptr<const T>> readList(const Json& object, const char* key) {
  QList<std::shared_ptr<const T>> list;
  if (const Json* array = JsonRead::optArray(object, key)) {
    list.reserve(static_cast<qsizetype>(array->size()));
    for (const Json& element : *array) {
      list.append(std::make_shared<const T>(T::fromJson(element)));
    }
  }
  return list;
}

template <typename T>
Json writeList(const QList<std::shared_ptr<const T>>& list) {
  Json array = Json::array();
  for (const auto& item : list) {
    array.push_back(item->toJson());
  }
  return array;
}

}  // namespace

// An empty view list gets a table view here. The active view id is left as given, so it may name
// no view, and activeView then falls back to the first one.
DatabaseBlock::DatabaseBlock(Fields fields, QString id) : EditorBlock(std::move(id)), f_(std::move(fields)) {
  if (f_.views.isEmpty()) {
    f_.views.append(std::make_shared<const DbView>(DbViewType::table));
  }
}

// Starts from a copy of all fields and overwrites those that are set. The constructor runs again,
// so passing an empty view list yields one new table view.
std::shared_ptr<const DatabaseBlock> DatabaseBlock::copyWith(Changes changes) const {
  Fields f = f_;
  if (changes.activeViewId) {
    f.activeViewId = std::move(*changes.activeViewId);
  }
  if (changes.columns) {
    f.columns = std::move(*changes.columns);
  }
  if (changes.defaultTemplateId) {
    f.defaultTemplateId = std::move(changes.defaultTemplateId);
  }
  // This comes after the assignment above so that clearing wins when both are given.
  if (changes.clearDefaultTemplate) {
    f.defaultTemplateId.reset();
  }
  if (changes.pageOpenMode) {
    f.pageOpenMode = *changes.pageOpenMode;
  }
  if (changes.rows) {
    f.rows = std::move(*changes.rows);
  }
  if (changes.showPropertiesInPage) {
    f.showPropertiesInPage = *changes.showPropertiesInPage;
  }
  if (changes.templates) {
    f.templates = std::move(*changes.templates);
  }
  if (changes.title) {
    f.title = std::move(*changes.title);
  }
  if (changes.views) {
    f.views = std::move(*changes.views);
  }
  return std::make_shared<const DatabaseBlock>(std::move(f), id);
}

DbViewPtr DatabaseBlock::activeView() const {
  for (const DbViewPtr& view : f_.views) {
    if (view->id == f_.activeViewId) {
      return view;
    }
  }
  // first() needs a list that is not empty, which the constructor ensures.
  return f_.views.first();
}

DbColumnPtr DatabaseBlock::firstDateColumn() const {
  for (const DbColumnPtr& column : f_.columns) {
    if (column->type == DbPropertyType::date) {
      return column;
    }
  }
  return nullptr;
}

DbColumnPtr DatabaseBlock::firstSelectColumn() const {
  for (const DbColumnPtr& column : f_.columns) {
    if (column->type == DbPropertyType::select) {
      return column;
    }
  }
  return nullptr;
}

// The date name counts only for a timeline, and the status name and labels only for a board. A
// missing name gives a column with a null name.
std::shared_ptr<const DatabaseBlock> DatabaseBlock::empty(const QString& titleColumnName, DbViewType view,
                                                          const std::optional<QString>& dateColumnName,
                                                          const std::optional<QString>& statusColumnName,
                                                          const QStringList& boardOptionLabels) {
  Fields f;
  const auto firstView = std::make_shared<const DbView>(view);
  f.views = {firstView};
  // The id has to come from the view just made, so the new block starts with a matching active
  // view.
  f.activeViewId = firstView->id;
  f.columns.append(
      std::make_shared<const DbColumn>(titleColumnName, DbPropertyType::text, kTitleColumnWidth));
  if (view == DbViewType::timeline) {
    f.columns.append(std::make_shared<const DbColumn>(dateColumnName.value_or(QString()),
                                                      DbPropertyType::date, DbColumn::kDefaultWidth,
                                                      QList<DbOption>{}, true, true));
  } else if (view == DbViewType::board) {
    QList<DbOption> options;
    for (qsizetype i = 0; i < boardOptionLabels.size(); ++i) {
      // The position doubles as the colour index: three labels get colours 0, 1 and 2.
      options.append(DbOption(boardOptionLabels[i], i));
    }
    f.columns.append(std::make_shared<const DbColumn>(statusColumnName.value_or(QString()),
                                                      DbPropertyType::select, DbColumn::kDefaultWidth,
                                                      std::move(options)));
  }
  return std::make_shared<const DatabaseBlock>(std::move(f));
}

// Settings at their default are left out, which keeps the object small and means that their
// absence has a meaning to fromJson.
Json DatabaseBlock::toJson() const {
  Json object = Json::object();
  object["type"] = "database";
  object["id"] = toStdString(id);
  object["title"] = toStdString(f_.title);
  if (f_.pageOpenMode != DbPageOpenMode::fullPage) {
    object["pageOpenMode"] = toStdString(dbPageOpenModeName(f_.pageOpenMode));
  }
  // Only false is written; fromJson reads an absent member as true.
  if (!f_.showPropertiesInPage) {
    object["showPropertiesInPage"] = false;
  }
  if (!f_.templates.isEmpty()) {
    object["templates"] = writeList(f_.templates);
  }
  if (f_.defaultTemplateId) {
    object["defaultTemplateId"] = toStdString(*f_.defaultTemplateId);
  }
  object["views"] = writeList(f_.views);
  object["activeView"] = toStdString(f_.activeViewId);
  object["columns"] = writeList(f_.columns);
  object["rows"] = writeList(f_.rows);
  return object;
}

// Columns and views keep their ids, because the copied row values are keyed by column id and the
// active view id has to go on naming a view.
BlockPtr DatabaseBlock::cloneWithFreshIds() const {
  Fields f = f_;
  f.templates.clear();
  // The templates are gone, so an id kept here would name nothing.
  f.defaultTemplateId.reset();
  f.rows.clear();
  f.rows.reserve(f_.rows.size());
  for (const DbRowPtr& row : f_.rows) {
    // The title and values are carried over, the page is given as none and the row id is left out.
    f.rows.append(std::make_shared<const DbRow>(row->cachedTitle, std::nullopt, row->values));
  }
  return std::make_shared<const DatabaseBlock>(std::move(f));
}

std::shared_ptr<const DatabaseBlock> DatabaseBlock::fromJson(const Json& object,
                                                             const std::optional<QString>& id) {
  Fields f;
  f.title = JsonRead::string(object, "title");
  f.pageOpenMode = dbPageOpenModeMember(object, "pageOpenMode");
  f.showPropertiesInPage = JsonRead::boolean(object, "showPropertiesInPage", true);
  f.templates = readList<DatabaseTemplate>(object, "templates");
  f.defaultTemplateId = JsonRead::optString(object, "defaultTemplateId");
  f.views = readList<DbView>(object, "views");
  if (f.views.isEmpty()) {
    // Blocks of earlier versions had a single view, named by "view".
    f.views.append(std::make_shared<const DbView>(dbViewTypeMember(object, "view")));
  }
  const auto activeView = JsonRead::optString(object, "activeView");
  // Without a stored id the first view becomes active, so the views have to be read, and the
  // fallback added, before this line. A stored id that matches no view is kept as it is.
  f.activeViewId = activeView ? *activeView : f.views.first()->id;
  f.columns = readList<DbColumn>(object, "columns");
  // The first column serves as the title column, so a database without columns gets an unnamed
  // one.
  if (f.columns.isEmpty()) {
    f.columns.append(std::make_shared<const DbColumn>(QString(), DbPropertyType::text, kTitleColumnWidth));
  }
  f.rows = readList<DbRow>(object, "rows");
  // A null id makes the base class assign a fresh one.
  return std::make_shared<const DatabaseBlock>(std::move(f), id ? *id : QString());
}

}  // namespace quelta
