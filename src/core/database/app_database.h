#pragma once

#include "core/database/db_context.h"
#include "core/database/db_write_notifier.h"
#include "core/database/sql_database.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quelta {

class ActivitiesDao;
class ActivityTemplatesDao;
class AttachmentsDao;
class SyncQueueDao;
class WorkspacesDao;
struct TableInfo;
class KnowledgeDao;
class SettingsDao;
class TagsDao;

// The application support directory, created with its missing parents; every database file lies there.
QString resolveDatabaseDirectory();

// What a guest merge left behind: the guest rows that the account's tables refused (a value their
// constraints do not allow), in all and per table as "name: count".
struct GuestMergeOutcome {
  qint64 refusedRows = 0;
  QStringList refusedByTable;

  bool complete() const { return refusedRows == 0; }
};

// The local database of one account. Every operation runs on the database worker and completes when its
// statements have run there; the write events that a job collected are announced on writeNotifier() once
// its writes are durable.
class AppDatabase : public SqlDatabase {
 public:
  static constexpr int kSchemaVersion = 20;

  // The file `name` + ".sqlite" in resolveDatabaseDirectory(), opened on first use.
  explicit AppDatabase(const QString& name);
  AppDatabase(const QString& name, const QString& directory);
  ~AppDatabase() override;

  // The table names in creation order.
  static QStringList allSchemaEntities();
  // The ten table definitions in creation order.
  static const std::vector<const TableInfo*>& schemaTables();
  // The workspace-scoped tables, in the order every whole-workspace operation handles them.
  static QStringList workspaceScopedTables();

  // Stamped into the rows that the data-access objects insert.
  const QString& currentWorkspaceId() const { return currentWorkspaceId_; }
  void setCurrentWorkspaceId(const QString& id) { currentWorkspaceId_ = id; }

  DbWriteNotifier& writeNotifier() const { return *writeNotifier_; }
  ActivitiesDao& activitiesDao();
  ActivityTemplatesDao& activityTemplatesDao();
  KnowledgeDao& knowledgeDao();
  SettingsDao& settingsDao();
  TagsDao& tagsDao();
  SyncQueueDao& syncQueueDao();
  WorkspacesDao& workspacesDao();
  AttachmentsDao& attachmentsDao();

  // Runs fn(DbContext&) on the worker, each statement on its own. fn may return a value, a Result or
  // nothing; a thrown error becomes a DatabaseFailure with its text. Writes that completed are announced
  // even when a later statement of the job failed.
  template <typename F, typename R = std::invoke_result_t<F, DbContext&>>
  auto run(F fn) {
    return runJob<F, R>(std::move(fn), false);
  }
  // As run, but as one transaction: a thrown error or a failed Result rolls everything back and
  // announces nothing; on success the announcements follow the commit.
  template <typename F, typename R = std::invoke_result_t<F, DbContext&>>
  auto transaction(F fn) {
    return runJob<F, R>(std::move(fn), true);
  }

  QCoro::Task<Result<std::optional<QString>>> getMeta(QString key);
  QCoro::Task<Result<void>> setMeta(QString key, QString value);
  QCoro::Task<Result<void>> deleteMeta(QString key);
  // Deletes every sync cursor ("sync_cursor:" followed by a workspace id); the prefix matches exactly.
  QCoro::Task<Result<void>> deleteMetaWithPrefix();
  // True when there is no activity, knowledge item or tag row at all (deleted rows count).
  QCoro::Task<Result<bool>> hasNoUserData();

  // Moves every scoped row of one workspace to another, each table by a statement of its own (atomic only
  // inside a caller's transaction), then makes the watched queries of the scoped tables run again. Rows
  // moved or purged here are not announced: they are no local edits.
  QCoro::Task<Result<void>> moveWorkspaceRows(QString from, QString to);
  QCoro::Task<Result<void>> assignOrphanRowsToWorkspace(QString workspaceId);
  QCoro::Task<Result<void>> purgeWorkspaceRows(QString workspaceId);
  void notifyWorkspaceScopedTablesChanged();

  // Copies the rows of the guest database at `path` into this one in one transaction: the account's rows
  // win on a clash of keys, and the guest's personal workspace is folded into the account's. Only the
  // columns both tables have are copied; a column the guest lacks takes its default (a required one the
  // value an upgrade would give it). Nothing is announced. The guest database is detached again whether
  // the copy succeeded or not. The outcome counts the guest rows that this database refused.
  QCoro::Task<Result<GuestMergeOutcome>> mergeGuestData(QString path);

  // Worker-side forms, for use inside run or transaction.
  static void moveWorkspaceRows(DbContext& context, const QString& from, const QString& to);
  static void purgeWorkspaceRows(DbContext& context, const QString& workspaceId);

 private:
  static GuestMergeOutcome copyGuestRows(DbContext& context);

  template <typename V>
  struct JobOutput {
    Result<V> result;
    std::vector<DbWriteEvent> events;
  };
  template <typename R>
  struct ValueOf {
    using type = R;
  };
  template <typename T>
  struct ValueOf<Result<T>> {
    using type = T;
  };

  template <typename F, typename R, typename V = typename ValueOf<R>::type>
  QCoro::Task<Result<V>> runJob(F fn, bool asTransaction) {
    // Both outlive this object if it goes while the job runs.
    const std::shared_ptr<DbWriteNotifier> notifier = writeNotifier_;
    // The call is a named local: GCC 12 destroys temporaries of a co_await expression twice.
    auto call = SqlDatabase::run([fn = std::move(fn), asTransaction, workspaceId = currentWorkspaceId_,
                                  notifier](SqlConnection& connection) {
      DbContext context(connection, workspaceId);
      JobOutput<V> out{Result<V>(), {}};
      try {
        if (asTransaction)
          out.result = resultOf([&] { return context.transaction(fn); });
        else
          out.result = resultOf([&] { return fn(context); });
      } catch (const std::exception& error) {
        out.result = fail(DatabaseFailure(QString::fromUtf8(error.what())));
      }
      out.events = context.takeEvents();
      notifier->committed(out.events);
      return out;
    });
    // A database that cannot be opened, or has been closed, fails the job before fn runs.
    JobOutput<V> output{Result<V>(), {}};
    try {
      output = co_await call;
    } catch (const std::exception& error) {
      output.result = fail(DatabaseFailure(QString::fromUtf8(error.what())));
    }
    for (DbWriteEvent& event : output.events)
      notifier->notify(std::move(event));
    co_return std::move(output.result);
  }

  // The value of call() as a Result: a Result as it is, a plain value wrapped, nothing as success.
  template <typename Call>
  static auto resultOf(Call&& call) {
    using R = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<R>) {
      call();
      return Result<void>();
    } else if constexpr (IsResult<R>::value) {
      return call();
    } else {
      return Result<R>(call());
    }
  }

  QString currentWorkspaceId_;
  std::shared_ptr<DbWriteNotifier> writeNotifier_;
  std::unique_ptr<ActivitiesDao> activitiesDao_;
  std::unique_ptr<ActivityTemplatesDao> activityTemplatesDao_;
  std::unique_ptr<KnowledgeDao> knowledgeDao_;
  std::unique_ptr<SettingsDao> settingsDao_;
  std::unique_ptr<TagsDao> tagsDao_;
  std::unique_ptr<SyncQueueDao> syncQueueDao_;
  std::unique_ptr<WorkspacesDao> workspacesDao_;
  std::unique_ptr<AttachmentsDao> attachmentsDao_;
};

}  // namespace quelta
