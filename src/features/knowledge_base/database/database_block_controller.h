#pragma once

#include "core/domain/knowledge_item.h"
#include "features/knowledge_base/models/database_block_mutations.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quelta {

// What an opened record or template page shows of its database: the columns, title column first, and the
// record (none once the record or template is gone).
struct DbPageSnapshot {
  QList<DbColumnPtr> columns;
  DbRowPtr row;
  bool operator==(const DbPageSnapshot&) const = default;
};

class DatabaseBlockController;

// Handed to the page of a record or template while it is open: the live snapshot and the writes back into
// the block. Every write finds its record (or template) and column by id when it runs, so it stays right
// after reorders and does nothing once either is gone or the block view has closed.
class DbPageContext : public QObject {
  Q_OBJECT

 public:
  DbPageContext(DatabaseBlockController* owner, QString id, bool isTemplate);

  const QString& id() const { return id_; }
  bool isTemplate() const { return isTemplate_; }
  DbPageSnapshot snapshot() const;

  void setValue(const QString& columnId, const std::optional<DbValue>& value);
  void setOptionValue(const DbColumnPtr& column, const std::optional<DbValue>& value);
  void updateColumn(const DbColumnPtr& column);
  void deleteColumn(const QString& columnId);
  // The new property, or nullptr once the block view has closed.
  DbColumnPtr addColumn();

 Q_SIGNALS:
  void snapshotChanged();

 private:
  QPointer<DatabaseBlockController> owner_;
  QString id_;
  bool isTemplate_ = false;
};

// The page actions a database needs for its records' and templates' pages. Tests give stand-ins.
struct DbChildPages {
  // The loaded page with that id.
  std::function<std::optional<KnowledgeItem>(const QString& pageId)> find;
  // Queues a new page under `parentId` and returns it at once.
  std::function<KnowledgeItem(const QString& parentId, const QString& title, const QString& content)> create;
  // The renamed page when the title differed, else none.
  std::function<std::optional<KnowledgeItem>(const QString& pageId, const QString& title)> rename;
  // Deletes the page with its descendants.
  std::function<void(const QString& pageId)> remove;
  // Optional: the loaded page with that id and every loaded page below it, as they are now (what a
  // removal takes away). Without it only the page itself is kept for bringing back.
  std::function<QList<KnowledgeItem>(const QString& pageId)> subtree;
  // Optional: stores these pages again as not deleted, each as a newer version of itself.
  std::function<void(const QList<KnowledgeItem>& pages)> restore;
  // Opens the page (the one given, else the loaded one) and returns the page as stored when it closes;
  // none when there was nothing to open.
  std::function<QCoro::Task<std::optional<KnowledgeItem>>(QString pageId, std::optional<KnowledgeItem> page,
                                                          bool popup, QPointer<DbPageContext> context)>
      open;
  // Optional: whether a page is stored as deleted (a page the list has not shown yet may only not have
  // arrived). Without it only pages seen alive before and missing now count as gone.
  std::function<bool(const QString& pageId)> storedAsDeleted;
  // The error toast.
  std::function<void(const QString& message)> showError;
};

// Where a new record goes and what it starts with besides its template.
struct DbNewRecord {
  std::optional<qsizetype> at{};
  std::optional<DateTime> date{};
  std::optional<QString> groupColumnId{};
  std::optional<QString> optionId{};
};

// The state of one database block shown in a page: every action of its views and menus becomes a new block
// handed to the host with its structural flag. Actions name records, columns, options and templates by id
// and find them in the block held when they run, so a result arriving after the block changed lands where
// it was meant to or nowhere.
class DatabaseBlockController : public QObject {
  Q_OBJECT

 public:
  using OnChanged = std::function<void(const DatabaseBlockPtr& block, bool isStructural)>;

  DatabaseBlockController(DatabaseBlockPtr block, QString hostPageId, OnChanged onChanged, DbChildPages pages,
                          bool russian = false, QObject* parent = nullptr);
  ~DatabaseBlockController() override;

  const DatabaseBlockPtr& block() const { return block_; }
  const QString& hostPageId() const { return hostPageId_; }
  // The block as the host holds it now; the same object changes nothing.
  void setBlock(DatabaseBlockPtr block);
  void setHostPageId(const QString& id) { hostPageId_ = id; }
  void setRussian(bool russian) { russian_ = russian; }

  // Title.
  void setTitle(const QString& title);

  // Views and block settings.
  void selectView(const QString& viewId);
  void addView(DbViewType type);
  void renameView(const QString& viewId, const QString& name);
  void changeViewType(const QString& viewId, DbViewType type);
  void setViewCardPreview(const QString& viewId, bool show);
  void duplicateView(const QString& viewId);
  void deleteView(const QString& viewId);
  void setShowPropertiesInPage(bool show);
  void setPageOpenMode(DbPageOpenMode mode);

  // Columns.
  DbColumnPtr addColumn();
  void addBoardColumn();
  void resizeColumn(const QString& columnId, double delta);
  void resizeEnd();
  // Replaces the column with the same id (a column menu's save).
  void updateColumn(const DbColumnPtr& column);
  void deleteColumn(const QString& columnId);
  void renameBoardColumn(const QString& optionId, const QString& label);
  void deleteBoardColumn(const QString& optionId);

  // Records.
  void addRow(DbNewRecord options = {});
  void insertRowBelow(const QString& rowId);
  // Board: a card in the group of an option (none: the group without one).
  void addCard(const std::optional<QString>& optionId);
  void deleteRow(const QString& rowId);
  void setRowTitle(const QString& rowId, const QString& title);
  void setCellValue(const QString& rowId, const QString& columnId, const std::optional<DbValue>& value);
  // The column as the options editor left it, and the row's value under it, in one change.
  void setOptionCell(const QString& rowId, const DbColumnPtr& column, const std::optional<DbValue>& value);
  void reorderRow(const QString& rowId, qsizetype targetIndex);
  void moveRowOnto(const QString& draggedId, const QString& targetId);
  void moveCardToGroup(const QString& rowId, const std::optional<QString>& optionId, qsizetype index);
  void setRowDate(const QString& rowId, const DateTime& start);
  void setRowRange(const QString& rowId, const DateTime& start, const std::optional<DateTime>& end);
  QCoro::Task<void> openRow(QString rowId);

  // Templates.
  void setTemplates(const QList<DatabaseTemplatePtr>& templates, const std::optional<QString>& defaultId);
  QCoro::Task<void> createTemplate();
  QCoro::Task<void> openTemplate(QString templateId, std::optional<KnowledgeItem> fresh = std::nullopt);
  DatabaseTemplatePtr duplicateTemplatePage(const DatabaseTemplatePtr& source);
  void deleteTemplatePage(const DatabaseTemplatePtr& source);
  QString clonedTemplateBody(const DatabaseTemplatePtr& source) const;
  void spawnFromTemplate(const QString& templateId, std::optional<qsizetype> at);

  // Drops records whose pages are gone, given the pages of a loaded list (called once per loaded list).
  void reconcileDeletedRows(const QList<KnowledgeItem>& loadedPages);
  bool reconciledOnce() const { return reconciledOnce_; }

  // The properties of an opened page: contexts live until their page closes (or this controller goes).
  DbPageContext* pageContextFor(const QString& rowId);
  DbPageContext* templatePageContext(const QString& templateId);
  const DbPageSnapshot& propertiesSnapshot() const { return snapshot_; }
  const std::optional<QString>& openRowId() const { return openRowId_; }
  const std::optional<QString>& openTemplateId() const { return openTemplateId_; }

  // The block plus the column a view of this type groups by, when it has none.
  DatabaseBlockPtr withGroupingColumn(const DatabaseBlockPtr& block, DbViewType type) const;

 Q_SIGNALS:
  void blockChanged();
  void propertiesSnapshotChanged();

 private:
  friend class DbPageContext;

  void emitBlock(const DatabaseBlockPtr& next, bool isStructural);
  void emitIfChanged(const DatabaseBlockPtr& next, bool isStructural);
  void insertRecord(std::optional<qsizetype> position, const DatabaseTemplatePtr& source,
                    const std::optional<DateTime>& date, const std::optional<QString>& groupColumnId,
                    const std::optional<QString>& optionId);
  void refreshSnapshot();
  // Deletes a record's or template's page, keeping what went so that an undo bringing its row or
  // template back brings the page back too.
  void deletePage(const QString& pageId);
  // A block from the host (an undo, a redo) refers to pages this state deleted, or no longer to pages it
  // brought back: those pages follow.
  void followPageRefs();
  DbPageSnapshot snapshotFor(const QString& rowId) const;
  DbPageSnapshot templateSnapshotFor(const QString& templateId) const;
  QString tr2(const char* english, const char* russian) const;

  // Context writes.
  void contextSetValue(const DbPageContext& context, const QString& columnId,
                       const std::optional<DbValue>& value);
  void contextSetOptionValue(const DbPageContext& context, const DbColumnPtr& column,
                             const std::optional<DbValue>& value);

  DatabaseBlockPtr block_;
  QString hostPageId_;
  OnChanged onChanged_;
  DbChildPages pages_;
  bool russian_ = false;
  QSet<QString> knownPageIds_;
  bool reconciledOnce_ = false;
  // Pages deleted with their rows or templates (by the top page's id), and pages brought back by an undo.
  QHash<QString, QList<KnowledgeItem>> deletedPages_;
  QHash<QString, QList<KnowledgeItem>> restoredPages_;
  // Brought back but not yet in a loaded list: the reconcile leaves their rows alone.
  QSet<QString> awaitingRestore_;
  std::optional<QString> openRowId_;
  std::optional<QString> openTemplateId_;
  DbPageSnapshot snapshot_;
};

}  // namespace quelta
