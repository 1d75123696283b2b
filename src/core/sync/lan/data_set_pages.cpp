/*
 * Streams four tables as JSON pages, reading them share by share instead of all at once.
 * DataSetPages::next() walks table, workspace and share in that order, turns each share's rows
 * into text and feeds them to PageWriter, which cuts pages by size. One read runs ahead while the
 * previous share is converted. The position is kept in members between calls, so each next() has
 * to complete before another begins.
 */
#include "core/sync/lan/data_set_pages.h"

#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/sync/shared/data_transformer.h"
#include "core/text/json_output.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quelta {

// Expects the workspace as finished JSON text, quotes included, since flush() writes it unchanged.
// The limit steers where pages are cut: at limit 100 and size 90, a row of 10 bytes makes 101 with
// its comma and starts a new page. A row larger than the limit is not split but gets a page to
// itself.
void PageWriter::add(const std::string& workspace, const char* kind, std::string row) {
  if (size_ > 0 && size_ + qsizetype(row.size()) + 1 > limit_)
    flush();
  // The page's workspace met last is nearly always the one a row belongs to.
  auto ws = !workspaces_.empty() && workspaces_.back().id == workspace
                ? std::prev(workspaces_.end())
                : std::find_if(workspaces_.begin(), workspaces_.end(),
                               [&](const Ws& w) { return w.id == workspace; });
  if (ws == workspaces_.end()) {
    workspaces_.push_back(Ws{workspace, {}});
    ws = std::prev(workspaces_.end());
    // The 4 covers the colon, both braces and a comma around the workspace's object.
    size_ += qsizetype(workspace.size()) + 4;
  }
  // Only the last group is compared, so a workspace's rows of one kind have to arrive together, or
  // the key would appear twice in its object. next() ensures this by finishing a table before it
  // starts another.
  if (ws->groups.empty() || ws->groups.back().kind != kind) {
    ws->groups.push_back(Group{kind, {}});
    // The 6 covers two quotes, the colon, both brackets and a comma.
    size_ += qsizetype(std::strlen(kind)) + 6;
  }
  size_ += qsizetype(row.size()) + 1;
  ws->groups.back().rows.push_back(std::move(row));
}

std::vector<std::string> PageWriter::finish() {
  flush();
  return std::move(pages_);
}

void PageWriter::flush() {
  // No rows, no page: an empty data set yields none at all.
  if (workspaces_.empty())
    return;
  std::string page;
  // size_ already counts a comma for every element, so the 16 only has to cover the 9 characters
  // of the outer wrapper. Workspace "a" with one tags row {} counts 7 + 10 + 3 = 20, and the page
  // comes to 26 characters.
  page.reserve(size_t(size_) + 16);
  page += "{\"ws\":{";
  for (size_t w = 0; w < workspaces_.size(); ++w) {
    if (w > 0)
      page += ',';
    page += workspaces_[w].id;
    page += ":{";
    for (size_t g = 0; g < workspaces_[w].groups.size(); ++g) {
      const Group& group = workspaces_[w].groups[g];
      if (g > 0)
        page += ',';
      page += '"' + group.kind + "\":[";
      for (size_t r = 0; r < group.rows.size(); ++r) {
        if (r > 0)
          page += ',';
        page += group.rows[r];
      }
      page += ']';
    }
    page += '}';
  }
  page += "}}";
  pages_.push_back(std::move(page));
  workspaces_.clear();
  size_ = 0;
}

namespace {

// Turns a failed result into an exception, which reaches the caller of next() through its await.
QCoro::Task<QList<WorkspaceStart>> listed(QCoro::Task<Result<QList<WorkspaceStart>>> reading) {
  Result<QList<WorkspaceStart>> workspaces = co_await reading;
  if (!workspaces)
    throw std::runtime_error(workspaces.error().message.toStdString());
  co_return std::move(*workspaces);
}

// A share as read; its rows become text only once the read of the next share is under way.
template <typename Model, typename ToText>
QCoro::Task<DataSetPages::ReadShare> readShare(QCoro::Task<Result<RowShare<Model>>> reading,
                                               std::shared_ptr<const DataTransformer> transformer,
                                               ToText toText) {
  Result<RowShare<Model>> share = co_await reading;
  if (!share)
    throw std::runtime_error(share.error().message.toStdString());
  // Held by shared pointer, so a copy of the closure below shares the rows instead of copying
  // them.
  auto models = std::make_shared<const QList<Model>>(std::move(share->models));
  co_return DataSetPages::ReadShare{[models, transformer = std::move(transformer), toText] {
                                      std::vector<std::string> rows;
                                      rows.reserve(size_t(models->size()));
                                      for (const Model& row : *models)
                                        rows.push_back(toText(*transformer, row));
                                      return rows;
                                    },
                                    share->next};
}

}  // namespace

DataSetPages::DataSetPages(AppDatabase& database, std::shared_ptr<const DataTransformer> transformer,
                           QSet<QString> withheld, qsizetype pageBytes, LifetimeGuard owner)
    : transformer_(std::move(transformer)),
      withheld_(std::move(withheld)),
      owner_(std::move(owner)),
      writer_(pageBytes) {
  // The closures keep this plain pointer, so the database has to outlive the pages. The order of
  // tables_ is the order in which kinds are sent.
  AppDatabase* db = &database;
  const auto t = transformer_;
  tables_.push_back(Table{"tags", [db] { return listed(db->tagsDao().workspacesInReadOrder()); },
                          [db, t](QString ws, qint64 after) {
                            return readShare(db->tagsDao().getShare(std::move(ws), after, kShareRows), t,
                                             [](const DataTransformer& x, const TagModel& row) {
                                               return dumpJson(x.tagToJson(row));
                                             });
                          }});
  tables_.push_back(
      Table{"activities", [db] { return listed(db->activitiesDao().activityWorkspacesInReadOrder()); },
            [db, t](QString ws, qint64 after) {
              return readShare(
                  db->activitiesDao().getActivityShare(std::move(ws), after, kShareRows), t,
                  [](const DataTransformer& x, const ActivityModel& row) { return x.activityText(row); });
            }});
  tables_.push_back(Table{"knowledge", [db] { return listed(db->knowledgeDao().workspacesInReadOrder()); },
                          [db, t](QString ws, qint64 after) {
                            return readShare(db->knowledgeDao().getShare(std::move(ws), after, kShareRows), t,
                                             [](const DataTransformer& x, const KnowledgeItemModel& row) {
                                               return dumpJson(x.knowledgeToJson(row));
                                             });
                          }});
  tables_.push_back(Table{
      "activity_exceptions", [db] { return listed(db->activitiesDao().exceptionWorkspacesInReadOrder()); },
      [db, t](QString ws, qint64 after) {
        return readShare(db->activitiesDao().getExceptionShare(std::move(ws), after, kShareRows), t,
                         [](const DataTransformer& x, const ActivityExceptionModel& row) {
                           return dumpJson(x.activityExceptionToJson(row));
                         });
      }});
}

DataSetPages::~DataSetPages() = default;

QCoro::Task<std::optional<std::string>> DataSetPages::next() {
  if (!owner_)
    co_return std::nullopt;
  // A turn lists a table, reads one share or closes the last page. A share that completes no page
  // just leads to another turn, its rows waiting in writer_.
  while (ready_.empty()) {
    if (table_ == tables_.size()) {
      if (finished_)
        co_return std::nullopt;
      // The flag lets the partly filled last page out once; when that too is gone, the next turn
      // ends with none.
      finished_ = true;
      ready_ = writer_.finish();
      continue;
    }
    const Table& table = tables_[table_];
    if (!workspaces_) {
      auto listing = table.workspaces();
      QList<WorkspaceStart> workspaces = co_await listing;
      // The owner may go away during an await, so it is checked after both of them, before
      // anything more is read.
      if (!owner_)
        co_return std::nullopt;
      // Removed before any share is requested, so rows of withheld workspaces are never read here.
      workspaces.removeIf([&](const WorkspaceStart& ws) { return withheld_.contains(ws.workspaceId); });
      workspaces_ = std::move(workspaces);
      workspace_ = 0;
      if (!workspaces_->isEmpty())
        ahead_.emplace(table.share(workspaces_->front().workspaceId, workspaces_->front().after));
    }
    // Also reached at once when the list is empty. Resetting workspaces_ makes the next turn list
    // the following table.
    if (workspace_ == workspaces_->size()) {
      ++table_;
      workspaces_.reset();
      continue;
    }
    // ahead_ is filled here: a read was started either with the listing or by the previous share.
    // It is moved out and reset to make room for the next one.
    QCoro::Task<ReadShare> reading = std::move(*ahead_);
    ahead_.reset();
    ReadShare share = co_await reading;
    if (!owner_)
      co_return std::nullopt;
    // Taken before workspace_ may advance below, because these rows still belong to the workspace
    // just read. The id is quoted and escaped once per share rather than per row.
    const QString& ws = (*workspaces_)[workspace_].workspaceId;
    const std::string wsJson = nlohmann::json(ws.toStdString()).dump();
    // The next share is read while this one becomes text, goes into pages and they go out.
    if (share.next)
      ahead_.emplace(table.share(ws, *share.next));
    else if (++workspace_ < workspaces_->size())
      ahead_.emplace(table.share((*workspaces_)[workspace_].workspaceId, (*workspaces_)[workspace_].after));
    for (std::string& row : share.text())
      writer_.add(wsJson, table.kind, std::move(row));
    ready_ = writer_.takeFinished();
  }
  // One share can complete several pages; the others stay in ready_ and later calls hand them out
  // in order without reading.
  std::string page = std::move(ready_.front());
  ready_.erase(ready_.begin());
  co_return page;
}

}  // namespace quelta
