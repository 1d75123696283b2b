#pragma once

#include "core/async/lifetime.h"
#include "core/database/workspace_pair.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quelta {

class AppDatabase;
class DataTransformer;

// A data set cut into pages: each page is itself a data set {"ws": {…}} whose text stays within the limit
// (a single row over it gets a page of its own), so every page can be sealed, sent and applied alone.
class PageWriter {
 public:
  explicit PageWriter(qsizetype limit) : limit_(limit) {}

  // `workspace` is the workspace id as JSON text, `row` the row's JSON text.
  void add(const std::string& workspace, const char* kind, std::string row);
  // The pages completed so far and the one begun.
  std::vector<std::string> finish();
  // The pages completed so far; later rows go on into the next.
  std::vector<std::string> takeFinished() { return std::exchange(pages_, {}); }

 private:
  struct Group {
    std::string kind;
    std::vector<std::string> rows;
  };
  struct Ws {
    std::string id;
    std::vector<Group> groups;
  };

  void flush();

  qsizetype limit_;
  qsizetype size_ = 0;
  std::vector<Ws> workspaces_;
  std::vector<std::string> pages_;
};

// The data set this device sends a peer, one page at a time: the tags, activities, knowledge and
// activity exceptions of every workspace not withheld, each table's rows grouped by workspace as a whole
// read gives them (WorkspaceGroups). Rows are read a share at a time, the next share while the one before
// is turned into text, so the first page is ready once its own rows are read, not after every row of
// the store, and the peer applies it while the rest is read. A row changed meanwhile goes as it is when
// its share is read.
class DataSetPages {
 public:
  DataSetPages(AppDatabase& database, std::shared_ptr<const DataTransformer> transformer,
               QSet<QString> withheld, qsizetype pageBytes, LifetimeGuard owner);
  ~DataSetPages();
  DataSetPages(const DataSetPages&) = delete;
  DataSetPages& operator=(const DataSetPages&) = delete;

  // The next page's text; none after the last page, and none once the owner is gone (nothing of the
  // database is touched then). A failed read throws, and the reader is spent.
  QCoro::Task<std::optional<std::string>> next();

  // Rows read per share.
  static constexpr int kShareRows = 256;

  // One share read: its rows turned into text when asked, and where the next share of its workspace
  // starts.
  struct ReadShare {
    std::function<std::vector<std::string>()> text;
    std::optional<qint64> next;
  };

 private:
  struct Table {
    const char* kind;
    std::function<QCoro::Task<QList<WorkspaceStart>>()> workspaces;
    std::function<QCoro::Task<ReadShare>(QString workspaceId, qint64 after)> share;
  };

  std::shared_ptr<const DataTransformer> transformer_;
  QSet<QString> withheld_;
  LifetimeGuard owner_;
  PageWriter writer_;
  std::vector<Table> tables_;
  size_t table_ = 0;
  // The current table's workspaces not withheld, once listed, and the one whose rows are being read.
  std::optional<QList<WorkspaceStart>> workspaces_;
  qsizetype workspace_ = 0;
  // The share being read, of the current workspace.
  std::optional<QCoro::Task<ReadShare>> ahead_;
  std::vector<std::string> ready_;
  bool finished_ = false;
};

}  // namespace quelta
