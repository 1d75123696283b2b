#pragma once

#include "features/knowledge_base/models/database_records.h"

namespace quelta {

// An inline database: typed columns, records (rows) whose bodies are child pages, views of the records,
// record templates and how record pages open. The first column is the title column: its cells are the
// rows' cached titles and it is never deleted.
class DatabaseBlock final : public EditorBlock {
 public:
  static constexpr BlockKind kKind = BlockKind::database;

  struct Fields {
    QString title;
    DbPageOpenMode pageOpenMode = DbPageOpenMode::fullPage;
    bool showPropertiesInPage = true;
    QList<DatabaseTemplatePtr> templates;
    std::optional<QString> defaultTemplateId;
    QList<DbViewPtr> views;  // an empty list becomes one new table view
    QString activeViewId;
    QList<DbColumnPtr> columns;
    QList<DbRowPtr> rows;
  };

  explicit DatabaseBlock(Fields fields, QString id = {});

  const QString& title() const { return f_.title; }
  DbPageOpenMode pageOpenMode() const { return f_.pageOpenMode; }
  bool showPropertiesInPage() const { return f_.showPropertiesInPage; }
  const QList<DatabaseTemplatePtr>& templates() const { return f_.templates; }
  const std::optional<QString>& defaultTemplateId() const { return f_.defaultTemplateId; }
  const QList<DbViewPtr>& views() const { return f_.views; }
  const QString& activeViewId() const { return f_.activeViewId; }
  const QList<DbColumnPtr>& columns() const { return f_.columns; }
  const QList<DbRowPtr>& rows() const { return f_.rows; }
  const Fields& fields() const { return f_; }

  // The given fields replace the old ones and the id is kept; `clearDefaultTemplate` removes the default
  // template whatever else is given.
  struct Changes {
    std::optional<QString> activeViewId{};
    bool clearDefaultTemplate = false;
    std::optional<QList<DbColumnPtr>> columns{};
    std::optional<QString> defaultTemplateId{};
    std::optional<DbPageOpenMode> pageOpenMode{};
    std::optional<QList<DbRowPtr>> rows{};
    std::optional<bool> showPropertiesInPage{};
    std::optional<QList<DatabaseTemplatePtr>> templates{};
    std::optional<QString> title{};
    std::optional<QList<DbViewPtr>> views{};
  };
  std::shared_ptr<const DatabaseBlock> copyWith(Changes changes) const;

  // The view whose id is the active view id, else the first view.
  DbViewPtr activeView() const;
  // The first column of type date, respectively select (not multi-select), or nullptr.
  DbColumnPtr firstDateColumn() const;
  DbColumnPtr firstSelectColumn() const;

  // A new database for the insert commands: one view of `view`, a title column 240 wide, a timeline's
  // date column with time and end, a board's status column with one option per label.
  static std::shared_ptr<const DatabaseBlock> empty(
      const QString& titleColumnName, DbViewType view = DbViewType::table,
      const std::optional<QString>& dateColumnName = std::nullopt,
      const std::optional<QString>& statusColumnName = std::nullopt,
      const QStringList& boardOptionLabels = {});

  BlockKind kind() const override { return kKind; }
  Json toJson() const override;
  // Fresh block and row ids; rows lose their pages; templates are not carried over.
  BlockPtr cloneWithFreshIds() const override;
  // `id` is the one the document reader read; none gives a fresh id. Raises ShapeError for members of the
  // wrong JSON type.
  static std::shared_ptr<const DatabaseBlock> fromJson(const Json& object, const std::optional<QString>& id);

 private:
  Fields f_;
};

}  // namespace quelta
