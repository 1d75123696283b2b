/*
 * Moves activities and their exceptions between database rows and models. The static functions do
 * the SQL work on a DbContext or connection. Nearly all member functions returning a Task wrap
 * such work in a lambda and hand it to the database's run, which brings values and failures back
 * as a Result. Writes go model, companion, stamped put, then announcement; reads go condition,
 * row, model. A model never receives the row's workspace id, so reads that need it return it
 * beside the model as a pair or group key. The two watches instead give the database a query to
 * run again when their table changes.
 */
#include "core/database/activities_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// The kind names sent with each announcement. The single, list and ready puts of one table share
// the same constant, so listeners see one name whichever way a row was written.
const QString kActivity = u"activity"_s;
const QString kActivityException = u"activity_exception"_s;

// Converts rows already loaded into a vector, keeping their order. Model appears in no parameter,
// so callers must name it, and Row before it. The rows are passed as const, so the converter
// copies from them; the activity reads that go row by row use movedModel instead.
template <typename Row, typename Model, typename Convert>
QList<Model> toModels(const std::vector<Row>& rows, Convert convert) {
  QList<Model> models;
  models.reserve(qsizetype(rows.size()));
  for (const Row& row : rows)
    models.append(convert(row));
  return models;
}

// One row as its model; a row that is read only to become a model gives its strings and lists away
// instead of sharing them.
template <typename R>
ActivityModel modelOfRow(R&& r) {
  // std::forward appears on every line because it only casts: each use touches the one member
  // named after it, so the row's other fields are still intact for the next line. No field may be
  // read twice here, since with an rvalue row the second read could find it emptied. workspaceId
  // is left out and stays in the row.
  ActivityModel m;
  m.id = std::forward<R>(r).id;
  m.title = std::forward<R>(r).title;
  m.description = std::forward<R>(r).description;
  m.type = std::forward<R>(r).type;
  m.status = std::forward<R>(r).status;
  m.priority = std::forward<R>(r).priority;
  m.periodicity = std::forward<R>(r).periodicity;
  m.dueDate = std::forward<R>(r).dueDate;
  m.dueTime = std::forward<R>(r).dueTime;
  m.iconName = std::forward<R>(r).iconName;
  m.createdAt = std::forward<R>(r).createdAt;
  m.updatedAt = std::forward<R>(r).updatedAt;
  m.endDate = std::forward<R>(r).endDate;
  m.endTime = std::forward<R>(r).endTime;
  m.knowledgeItemIds = std::forward<R>(r).knowledgeItemIds;
  m.lastCompletedOn = std::forward<R>(r).lastCompletedOn;
  m.sortOrder = std::forward<R>(r).sortOrder;
  m.tagIds = std::forward<R>(r).tagIds;
  m.repeatDays = std::forward<R>(r).repeatDays;
  m.repeatEndDate = std::forward<R>(r).repeatEndDate;
  m.repeatInterval = std::forward<R>(r).repeatInterval;
  m.pinnedToTimeline = std::forward<R>(r).pinnedToTimeline;
  m.showOnTimeline = std::forward<R>(r).showOnTimeline;
  m.showInList = std::forward<R>(r).showInList;
  m.showInCategories = std::forward<R>(r).showInCategories;
  m.completedDates = std::forward<R>(r).completedDates;
  m.isDeleted = std::forward<R>(r).isDeleted;
  m.colorValue = std::forward<R>(r).colorValue;
  m.notificationMinutesBefore = std::forward<R>(r).notificationMinutesBefore;
  m.repeatCount = std::forward<R>(r).repeatCount;
  m.monthlyPattern = std::forward<R>(r).monthlyPattern;
  m.weekOfMonth = std::forward<R>(r).weekOfMonth;
  m.version = std::forward<R>(r).version;
  m.rootSeriesId = std::forward<R>(r).rootSeriesId;
  m.originalDueDate = std::forward<R>(r).originalDueDate;
  m.parentActivityId = std::forward<R>(r).parentActivityId;
  m.relatedActivityIds = std::forward<R>(r).relatedActivityIds;
  return m;
}

// A plain function with a fixed signature, so that its address can be passed as the row converter
// in watchActivitiesInWorkspace; the template above can't be named that simply. The row must not
// be used for its model fields afterwards.
ActivityModel movedModel(ActivityRow&& row) {
  return modelOfRow(std::move(row));
}

}  // namespace

// Copies and leaves the row whole, which getActivityWithWorkspace relies on: it reads workspaceId
// from the same row after this call.
ActivityModel ActivitiesDao::toActivityModel(const ActivityRow& r) {
  return modelOfRow(r);
}

// Exceptions have only this copying form, used for single rows, lists and watches alike. An
// override that is empty in the row stays empty in the model; nothing is filled in from the series
// here.
ActivityExceptionModel ActivitiesDao::toExceptionModel(const ActivityExceptionRow& r) {
  ActivityExceptionModel m;
  m.id = r.id;
  m.seriesId = r.seriesId;
  m.originalDate = r.originalDate;
  m.overrideDueTime = r.overrideDueTime;
  m.overrideEndTime = r.overrideEndTime;
  m.overrideNotificationMinutesBefore = r.overrideNotificationMinutesBefore;
  m.overrideTitle = r.overrideTitle;
  m.overrideIconName = r.overrideIconName;
  m.isDeleted = r.isDeleted;
  m.createdAt = r.createdAt;
  m.updatedAt = r.updatedAt;
  m.overrideDescription = r.overrideDescription;
  m.overrideType = r.overrideType;
  m.overridePriority = r.overridePriority;
  m.overrideStatus = r.overrideStatus;
  m.overrideColorValue = r.overrideColorValue;
  m.overrideTagIds = r.overrideTagIds;
  m.overrideKnowledgeItemIds = r.overrideKnowledgeItemIds;
  m.version = r.version;
  return m;
}

// Fills a whole row first and then marks its columns as present. A field forgotten here would
// therefore not be skipped on a put: its default from ActivityRow would be written. Without the
// colorValue line, for example, each put would store no colour, whatever the model holds. New
// model fields must be added here and in modelOfRow together.
ActivitiesCompanion ActivitiesDao::toActivityCompanion(const ActivityModel& m) {
  ActivityRow r;
  r.id = m.id;
  r.title = m.title;
  r.description = m.description;
  r.type = m.type;
  r.status = m.status;
  r.priority = m.priority;
  r.periodicity = m.periodicity;
  r.dueDate = m.dueDate;
  r.dueTime = m.dueTime;
  r.endDate = m.endDate;
  r.endTime = m.endTime;
  r.iconName = m.iconName;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  r.lastCompletedOn = m.lastCompletedOn;
  r.sortOrder = m.sortOrder;
  r.knowledgeItemIds = m.knowledgeItemIds;
  r.tagIds = m.tagIds;
  r.relatedActivityIds = m.relatedActivityIds;
  r.repeatDays = m.repeatDays;
  r.completedDates = m.completedDates;
  r.repeatEndDate = m.repeatEndDate;
  r.repeatInterval = m.repeatInterval;
  r.repeatCount = m.repeatCount;
  r.monthlyPattern = m.monthlyPattern;
  r.weekOfMonth = m.weekOfMonth;
  r.pinnedToTimeline = m.pinnedToTimeline;
  r.showOnTimeline = m.showOnTimeline;
  r.showInList = m.showInList;
  r.showInCategories = m.showInCategories;
  r.colorValue = m.colorValue;
  r.notificationMinutesBefore = m.notificationMinutesBefore;
  r.isDeleted = m.isDeleted;
  r.version = m.version;
  r.rootSeriesId = m.rootSeriesId;
  r.originalDueDate = m.originalDueDate;
  r.parentActivityId = m.parentActivityId;
  // r.workspaceId was never filled and is still the empty string. Unsetting it keeps that blank
  // from being written as the row's workspace; the stamped put decides the workspace instead.
  return ActivitiesCompanion::allOf(r).unset(&ActivityRow::workspaceId);
}

// Follows the same rule as toActivityCompanion: every field must be copied, because allOf marks
// even an untouched one as present, and the workspace is then taken out.
ActivityExceptionsCompanion ActivitiesDao::toExceptionCompanion(const ActivityExceptionModel& m) {
  ActivityExceptionRow r;
  r.id = m.id;
  r.seriesId = m.seriesId;
  r.originalDate = m.originalDate;
  r.overrideDueTime = m.overrideDueTime;
  r.overrideEndTime = m.overrideEndTime;
  r.overrideNotificationMinutesBefore = m.overrideNotificationMinutesBefore;
  r.overrideTitle = m.overrideTitle;
  r.overrideIconName = m.overrideIconName;
  r.overrideDescription = m.overrideDescription;
  r.overrideType = m.overrideType;
  r.overridePriority = m.overridePriority;
  r.overrideStatus = m.overrideStatus;
  r.overrideColorValue = m.overrideColorValue;
  r.overrideTagIds = m.overrideTagIds;
  r.overrideKnowledgeItemIds = m.overrideKnowledgeItemIds;
  r.isDeleted = m.isDeleted;
  r.version = m.version;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  return ActivityExceptionsCompanion::allOf(r).unset(&ActivityExceptionRow::workspaceId);
}

// Passes no workspace of its own, which leaves the stamp to the current one. The announcement
// comes after the put, so a put that throws announces nothing. No transaction is opened here; a
// caller that needs several puts to stand or fall together must bring one.
void ActivitiesDao::putActivity(DbContext& context, const ActivityModel& model) {
  putStamped(context, toActivityCompanion(model), std::nullopt);
  context.announce({kActivity, model.id, model.updatedAt});
}

// Works as putActivity does, under the exception kind. The announced id is the exception's own,
// not that of its series.
void ActivitiesDao::putException(DbContext& context, const ActivityExceptionModel& model) {
  putStamped(context, toExceptionCompanion(model), std::nullopt);
  context.announce({kActivityException, model.id, model.updatedAt});
}

// Writes the whole list inside one transaction and applies the same workspaceId argument to every
// model. An exception from one put leaves the loop at once, so the models after it are not tried.
void ActivitiesDao::putAllActivities(DbContext& context, const QList<ActivityModel>& models,
                                     const std::optional<QString>& workspaceId) {
  // An empty list returns before a transaction is opened.
  if (models.isEmpty())
    return;
  context.transaction([&](DbContext& c) {
    // Uses the context handed to the lambda for both the put and the announcement, so that both
    // belong to this transaction rather than to the outer context.
    for (const ActivityModel& model : models) {
      putStamped(c, toActivityCompanion(model), workspaceId);
      c.announce({kActivity, model.id, model.updatedAt});
    }
  });
}

// Does the conversion work of putActivity without a context: the companion to write, plus the id
// and update time that the later announcement needs. The workspace is not fixed yet; it is given
// when the batch is put.
ReadyPut<Activities> ActivitiesDao::readyActivity(const ActivityModel& model) {
  return ReadyPut<Activities>(toActivityCompanion(model), model.id, model.updatedAt);
}

ReadyPut<ActivityExceptions> ActivitiesDao::readyException(const ActivityExceptionModel& model) {
  return ReadyPut<ActivityExceptions>(toExceptionCompanion(model), model.id, model.updatedAt);
}

// The kind name is passed here because readyActivity doesn't supply one. It has to match the table
// of the puts, or changes would be announced under the wrong kind.
void ActivitiesDao::putAllReadyActivities(DbContext& context, std::span<const ReadyPut<Activities>> puts,
                                          const std::optional<QString>& workspaceId) {
  putAllStampedReady(context, puts, workspaceId, kActivity);
}

void ActivitiesDao::putAllReadyExceptions(DbContext& context,
                                          std::span<const ReadyPut<ActivityExceptions>> puts,
                                          const std::optional<QString>& workspaceId) {
  putAllStampedReady(context, puts, workspaceId, kActivityException);
}

// The exception counterpart of putAllActivities, with the same single transaction and the same
// early return for an empty list.
void ActivitiesDao::putAllExceptions(DbContext& context, const QList<ActivityExceptionModel>& models,
                                     const std::optional<QString>& workspaceId) {
  if (models.isEmpty())
    return;
  context.transaction([&](DbContext& c) {
    for (const ActivityExceptionModel& model : models) {
      putStamped(c, toExceptionCompanion(model), workspaceId);
      c.announce({kActivityException, model.id, model.updatedAt});
    }
  });
}

// Looks the row up by primary key, so at most one can match. There is no condition on isDeleted or
// on the workspace: a tombstone is returned like any other row, and callers must check both
// themselves.
std::optional<WorkspacePair<ActivityModel>> ActivitiesDao::getActivityWithWorkspace(DbContext& context,
                                                                                    const QString& id) {
  const auto rows =
      ActivitiesTable::select(context.connection(), whereColumnIs<Activities>(&ActivityRow::id), {id});
  if (rows.empty())
    return std::nullopt;
  return WorkspacePair<ActivityModel>{toActivityModel(rows.front()), rows.front().workspaceId};
}

// Like the activity lookup, finds the row in whichever workspace it lies and also returns
// tombstones.
std::optional<WorkspacePair<ActivityExceptionModel>> ActivitiesDao::getExceptionWithWorkspace(
    DbContext& context, const QString& id) {
  const auto rows = ActivityExceptionsTable::select(
      context.connection(), whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::id), {id});
  if (rows.empty())
    return std::nullopt;
  return WorkspacePair<ActivityExceptionModel>{toExceptionModel(rows.front()), rows.front().workspaceId};
}

// Binds all ids as one JSON array, so the condition takes a single parameter however many ids
// there are. Ids without a row are simply missing from the result, and repeated ids fold into one
// key: asking for a, b, a when only a is stored gives one entry. Callers must look up with a
// default or a check, not assume one entry per id.
QHash<QString, ActivityModel> ActivitiesDao::getActivitiesByIds(DbContext& context, const QStringList& ids) {
  QHash<QString, ActivityModel> found;
  found.reserve(ids.size());
  ActivitiesTable::forEachRowWhere(
      context.connection(), whereColumnInArray<Activities>(&ActivityRow::id), {jsonTextArray(ids)},
      [&](const ActivityRow& row) { found.insert(row.id, toActivityModel(row)); });
  return found;
}

// The same lookup for exceptions, keyed by the exception's own id. The reserved size is an upper
// bound, as absent and repeated ids add no entry.
QHash<QString, ActivityExceptionModel> ActivitiesDao::getExceptionsByIds(DbContext& context,
                                                                         const QStringList& ids) {
  QHash<QString, ActivityExceptionModel> found;
  found.reserve(ids.size());
  ActivityExceptionsTable::forEachRowWhere(
      context.connection(), whereColumnInArray<ActivityExceptions>(&ActivityExceptionRow::id),
      {jsonTextArray(ids)},
      [&](const ActivityExceptionRow& row) { found.insert(row.id, toExceptionModel(row)); });
  return found;
}

// Takes a bare connection, since reading needs no stamping or announcing. Each row is turned into
// its model as it arrives and gives its contents away, so rows and models are not both held in
// full. Tombstones are included, and no order is asked for.
QList<ActivityModel> ActivitiesDao::getActivitiesInWorkspace(SqlConnection& connection,
                                                             const QString& workspaceId) {
  QList<ActivityModel> models;
  ActivitiesTable::forEachReadable(
      connection, [&models](ActivityRow&& row) { models.append(movedModel(std::move(row))); },
      whereColumnIs<Activities>(&ActivityRow::workspaceId), {workspaceId});
  return models;
}

// Loads all matching rows first and copies them into models afterwards, unlike the activity read
// above. Tombstones are included here too.
QList<ActivityExceptionModel> ActivitiesDao::getExceptionsInWorkspace(SqlConnection& connection,
                                                                      const QString& workspaceId) {
  return toModels<ActivityExceptionRow, ActivityExceptionModel>(
      ActivityExceptionsTable::selectReadable(
          connection, whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::workspaceId), {workspaceId}),
      &ActivitiesDao::toExceptionModel);
}

// Not a coroutine itself: it returns the task made by run, so its parameters are gone once it
// returns. The lambda must therefore own a copy of the model; capturing by reference would dangle.
// The same holds for the other functions here that pass parameters to run. Inside, the two
// arguments select the static overload.
QCoro::Task<Result<void>> ActivitiesDao::putActivity(ActivityModel model) {
  return database_.run([model](DbContext& context) { putActivity(context, model); });
}

QCoro::Task<Result<void>> ActivitiesDao::putException(ActivityExceptionModel model) {
  return database_.run([model](DbContext& context) { putException(context, model); });
}

// Without a workspaceId argument the default is nullopt, the same value the single put passes.
QCoro::Task<Result<void>> ActivitiesDao::putAllActivities(QList<ActivityModel> models,
                                                          std::optional<QString> workspaceId) {
  return database_.run(
      [models, workspaceId](DbContext& context) { putAllActivities(context, models, workspaceId); });
}

QCoro::Task<Result<void>> ActivitiesDao::putAllExceptions(QList<ActivityExceptionModel> models,
                                                          std::optional<QString> workspaceId) {
  return database_.run(
      [models, workspaceId](DbContext& context) { putAllExceptions(context, models, workspaceId); });
}

// Drops the workspace and keeps two kinds of absence apart: a missing row is a successful Result
// holding nullopt, while a database error is a failed Result.
QCoro::Task<Result<std::optional<ActivityModel>>> ActivitiesDao::getActivity(QString id) {
  return database_.run([id](DbContext& context) -> std::optional<ActivityModel> {
    auto pair = getActivityWithWorkspace(context, id);
    return pair ? std::optional<ActivityModel>(std::move(pair->model)) : std::nullopt;
  });
}

QCoro::Task<Result<std::optional<WorkspacePair<ActivityModel>>>> ActivitiesDao::getActivityWithWorkspace(
    QString id) {
  return database_.run([id](DbContext& context) { return getActivityWithWorkspace(context, id); });
}

// As getActivity: an unknown id is a success without a value, not a failure.
QCoro::Task<Result<std::optional<ActivityExceptionModel>>> ActivitiesDao::getException(QString id) {
  return database_.run([id](DbContext& context) -> std::optional<ActivityExceptionModel> {
    auto pair = getExceptionWithWorkspace(context, id);
    return pair ? std::optional<ActivityExceptionModel>(std::move(pair->model)) : std::nullopt;
  });
}

QCoro::Task<Result<std::optional<WorkspacePair<ActivityExceptionModel>>>>
ActivitiesDao::getExceptionWithWorkspace(QString id) {
  return database_.run([id](DbContext& context) { return getExceptionWithWorkspace(context, id); });
}

QCoro::Task<Result<QList<ActivityModel>>> ActivitiesDao::getActivitiesInWorkspace(QString workspaceId) {
  return database_.run([workspaceId](DbContext& context) {
    return getActivitiesInWorkspace(context.connection(), workspaceId);
  });
}

QCoro::Task<Result<QList<ActivityExceptionModel>>> ActivitiesDao::getExceptionsInWorkspace(
    QString workspaceId) {
  return database_.run([workspaceId](DbContext& context) {
    return getExceptionsInWorkspace(context.connection(), workspaceId);
  });
}

// Each watch keeps the models of its last run, so a re-run maps only the rows that changed.
Stream<QList<ActivityModel>> ActivitiesDao::watchActivitiesInWorkspace(const QString& workspaceId) {
  // The cache has to outlive this call and persist between runs, so the lambda shares ownership of
  // it. The pointer also lets the lambda, whose captures are const, change what it points to. Each
  // call makes its own cache, so two watches never mix their models.
  auto cache = std::make_shared<MappedRows<ActivityModel>>();
  // Only the table is named as the trigger, not the workspace; the workspace restricts the rows
  // inside the query.
  return database_.watch<QList<ActivityModel>>({ActivitiesTable::sqlName()}, [workspaceId, cache](
                                                                                 SqlConnection& connection) {
    return ActivitiesTable::selectReadableMapped(
        connection, *cache, &movedModel, whereColumnIs<Activities>(&ActivityRow::workspaceId), {workspaceId});
  });
}

// Set up like the activity watch but over the exceptions table, with the copying converter and its
// own cache.
Stream<QList<ActivityExceptionModel>> ActivitiesDao::watchExceptionsInWorkspace(const QString& workspaceId) {
  auto cache = std::make_shared<MappedRows<ActivityExceptionModel>>();
  return database_.watch<QList<ActivityExceptionModel>>(
      {ActivityExceptionsTable::sqlName()}, [workspaceId, cache](SqlConnection& connection) {
        return ActivityExceptionsTable::selectReadableMapped(
            connection, *cache, &ActivitiesDao::toExceptionModel,
            whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::workspaceId), {workspaceId});
      });
}

QCoro::Task<Result<QList<ActivityExceptionModel>>> ActivitiesDao::getExceptionsWithStatusOverride(
    qint64 status) {
  return database_.run([status](DbContext& context) {
    // Two placeholders joined by AND, so the values below must keep this order: the status first,
    // then 0 for not deleted. With status 2, a row with override 2 and is_deleted 0 matches; one
    // with is_deleted 1 doesn't, nor does a row without an override.
    const QString condition = whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::overrideStatus) +
                              u" AND "_s +
                              whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::isDeleted);
    return toModels<ActivityExceptionRow, ActivityExceptionModel>(
        ActivityExceptionsTable::selectReadable(context.connection(), condition, {status, qint64(0)}),
        &ActivitiesDao::toExceptionModel);
  });
}

// Removes the row itself instead of marking it deleted, and announces nothing. Both id and
// workspace must match, so an exception held by another workspace stays. The result doesn't say
// whether a row was removed.
QCoro::Task<Result<void>> ActivitiesDao::deleteExceptionInWorkspace(QString id, QString workspaceId) {
  return database_.run([id, workspaceId](DbContext& context) {
    ActivityExceptionsTable::deleteWhere(
        context.connection(),
        whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::id) + u" AND "_s +
            whereColumnIs<ActivityExceptions>(&ActivityExceptionRow::workspaceId),
        {id, workspaceId});
  });
}

QCoro::Task<Result<WorkspaceGroups<ActivityModel>>> ActivitiesDao::getAllActivitiesByWorkspace() {
  return database_.run([](DbContext& context) {
    WorkspaceGroups<ActivityModel> groups;
    ActivitiesTable::forEachReadable(context.connection(), [&groups](ActivityRow&& row) {
      // Copied before the row is given away, so the group key doesn't depend on which fields
      // movedModel takes.
      const QString workspaceId = row.workspaceId;
      groups.append(workspaceId, movedModel(std::move(row)));
    });
    return groups;
  });
}

// Needs no saved copy of the workspace id, because toExceptionModel only reads the row.
QCoro::Task<Result<WorkspaceGroups<ActivityExceptionModel>>> ActivitiesDao::getAllExceptionsByWorkspace() {
  return database_.run([](DbContext& context) {
    WorkspaceGroups<ActivityExceptionModel> groups;
    ActivityExceptionsTable::forEachReadable(context.connection(), [&groups](ActivityExceptionRow&& row) {
      groups.append(row.workspaceId, toExceptionModel(row));
    });
    return groups;
  });
}

// Lists the workspaces to walk through when activities are read in shares: call this first, then
// getActivityShare for each workspace.
QCoro::Task<Result<QList<WorkspaceStart>>> ActivitiesDao::activityWorkspacesInReadOrder() {
  return database_.run([](DbContext& context) {
    return ActivitiesTable::workspacesInReadOrder(context.connection(), &ActivityRow::workspaceId);
  });
}

// Reads up to limit activities of one workspace, continuing from the position in after. The
// table's return value goes into share.next for the caller to carry on with. Each share is a
// separate run call, so a long read is split into several short jobs.
QCoro::Task<Result<RowShare<ActivityModel>>> ActivitiesDao::getActivityShare(QString workspaceId,
                                                                             qint64 after, int limit) {
  return database_.run([workspaceId, after, limit](DbContext& context) {
    RowShare<ActivityModel> share;
    // Room for a full share; this sets the capacity only, so a shorter last share still has the
    // right size.
    share.models.reserve(limit);
    share.next = ActivitiesTable::forEachReadableShare(
        context.connection(), &ActivityRow::workspaceId, workspaceId, after, limit,
        [&share](ActivityRow&& row) { share.models.append(movedModel(std::move(row))); });
    return share;
  });
}

QCoro::Task<Result<QList<WorkspaceStart>>> ActivitiesDao::exceptionWorkspacesInReadOrder() {
  return database_.run([](DbContext& context) {
    return ActivityExceptionsTable::workspacesInReadOrder(context.connection(),
                                                          &ActivityExceptionRow::workspaceId);
  });
}

// The exception form of getActivityShare. The after position belongs to the exceptions table and
// must not be mixed with one from activities.
QCoro::Task<Result<RowShare<ActivityExceptionModel>>> ActivitiesDao::getExceptionShare(QString workspaceId,
                                                                                       qint64 after,
                                                                                       int limit) {
  return database_.run([workspaceId, after, limit](DbContext& context) {
    RowShare<ActivityExceptionModel> share;
    share.next = ActivityExceptionsTable::forEachReadableShare(
        context.connection(), &ActivityExceptionRow::workspaceId, workspaceId, after, limit,
        [&share](ActivityExceptionRow&& row) { share.models.append(toExceptionModel(row)); });
    return share;
  });
}

// Reads across all workspaces, tombstones included, and the models don't tell which workspace they
// came from. Use getAllActivitiesByWorkspace where that matters.
QCoro::Task<Result<QList<ActivityModel>>> ActivitiesDao::getAllActivities() {
  return database_.run([](DbContext& context) {
    QList<ActivityModel> models;
    ActivitiesTable::forEachReadable(
        context.connection(), [&models](ActivityRow&& row) { models.append(movedModel(std::move(row))); });
    return models;
  });
}

QCoro::Task<Result<QList<ActivityExceptionModel>>> ActivitiesDao::getAllExceptions() {
  return database_.run([](DbContext& context) {
    return toModels<ActivityExceptionRow, ActivityExceptionModel>(
        ActivityExceptionsTable::selectReadable(context.connection()), &ActivitiesDao::toExceptionModel);
  });
}

// An empty condition with no values leaves the delete unrestricted: rows of every workspace go,
// not just the active one. Nothing is announced, and the exceptions table is not touched by this
// statement.
QCoro::Task<Result<void>> ActivitiesDao::clearAllActivities() {
  return database_.run(
      [](DbContext& context) { ActivitiesTable::deleteWhere(context.connection(), {}, {}); });
}

// Equally unrestricted and unannounced. Clearing both tables takes two calls, each its own run, so
// one can succeed while the other fails.
QCoro::Task<Result<void>> ActivitiesDao::clearAllExceptions() {
  return database_.run(
      [](DbContext& context) { ActivityExceptionsTable::deleteWhere(context.connection(), {}, {}); });
}

}  // namespace quelta
