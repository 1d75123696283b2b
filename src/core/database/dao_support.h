#pragma once

#include "core/database/db_context.h"
#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace quelta {

// The upsert of the workspace-scoped data-access objects. `values` holds every column but workspace_id.
// A new row is stamped with `movedTo`, or else with the current workspace id; an existing row takes every
// other column and keeps its workspace, unless `movedTo` is given, which moves it there too.
template <typename Decl>
void putStamped(DbContext& context, const Companion<Decl>& values, const std::optional<QString>& movedTo) {
  const Companion<Decl> insert = values.withWorkspaceId(movedTo ? *movedTo : context.currentWorkspaceId());
  Table<Decl>::insert(context.connection(), insert.columnValues(),
                      movedTo ? insert.presentMask() : values.presentMask());
}

// A row's upsert as putStamped makes it, made ready on any thread from the same values (every column but
// workspace_id) together with what its write announces: the thread that writes it then binds the values
// as they are, converting nothing (putAllStampedReady).
template <typename Decl>
class ReadyPut {
 public:
  using Mask = typename Table<Decl>::Mask;

  ReadyPut(const Companion<Decl>& values, QString id, std::optional<DateTime> updatedAt)
      : id_(std::move(id)), updatedAt_(std::move(updatedAt)), present_(values.presentMask()) {
    present_.reset(size_t(workspaceColumn()));
    // Each value is checked as it is written: without workspace_id, a text with a default that can never
    // fail the check, so the check finds exactly what it finds for the stamped row.
    const TableInfo& table = Table<Decl>::info();
    bool refused = false;
    values_.reserve(qsizetype(sizeof(typename Decl::Row)));
    Table<Decl>::forEachColumn([&](int index, const auto& column) {
      const ColumnInfo& info = table.columns[size_t(index)];
      if (!present_.test(size_t(index))) {
        refused = refused || integrityFailure(info, nullptr, true) != nullptr;
        return;
      }
      const SqlValue value = column.write(values.values());
      refused = refused || integrityFailure(info, &value, true) != nullptr;
      values_.append(value);
    });
    if (refused)
      refused_ = std::make_unique<Companion<Decl>>(values);
  }

  const QString& id() const { return id_; }
  const std::optional<DateTime>& updatedAt() const { return updatedAt_; }
  const Mask& presentMask() const { return present_; }
  const BindReadyValues& values() const { return values_; }
  // The values themselves when the integrity check refuses them: writing them the usual way refuses them
  // with the usual error.
  const Companion<Decl>* refused() const { return refused_.get(); }

  static int workspaceColumn() {
    static const int column = Table<Decl>::indexOf(&Decl::Row::workspaceId);
    return column;
  }

 private:
  QString id_;
  std::optional<DateTime> updatedAt_;
  Mask present_;
  BindReadyValues values_;
  std::unique_ptr<Companion<Decl>> refused_;
};

// putStamped for each of `puts`, in order, in one transaction, each announced as `kind`: exactly the rows
// and announcements that putStamped of each one's values gives.
template <typename Decl>
void putAllStampedReady(DbContext& context, std::span<const ReadyPut<Decl>> puts,
                        const std::optional<QString>& movedTo, const QString& kind) {
  if (puts.empty())
    return;
  context.transaction([&](DbContext& c) {
    const int column = ReadyPut<Decl>::workspaceColumn();
    BindReadyValues stamp;
    stamp.append(movedTo ? *movedTo : c.currentWorkspaceId());
    std::optional<typename Table<Decl>::ReadyInserter> inserter;
    for (const ReadyPut<Decl>& put : puts) {
      if (const Companion<Decl>* refused = put.refused()) {
        inserter.reset();
        putStamped(c, *refused, movedTo);
      } else {
        if (!inserter || inserter->presentMask() != put.presentMask()) {
          // A new row takes every column; an existing one keeps its workspace unless it is moved.
          typename ReadyPut<Decl>::Mask update = put.presentMask();
          if (movedTo)
            update.set(size_t(column));
          inserter.reset();
          inserter.emplace(c.connection(), put.presentMask(), column, stamp, update);
        }
        inserter->insert(put.values());
      }
      c.announce({kind, put.id(), put.updatedAt()});
    }
  });
}

// "\"column\" = ?" for one declared column.
template <typename Decl, typename V>
QString whereColumnIs(V Decl::Row::*member) {
  return Table<Decl>::quoted(member) + QStringLiteral(" = ?");
}

// "\"column\" IN (...)" over the texts of one bound JSON array (see jsonTextArray): one statement, prepared
// once, for any number of keys.
template <typename Decl, typename V>
QString whereColumnInArray(V Decl::Row::*member) {
  return Table<Decl>::quoted(member) + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

}  // namespace quelta
