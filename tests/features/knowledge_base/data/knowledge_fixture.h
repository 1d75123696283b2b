#pragma once

#include "core/database/active_workspace.h"
#include "core/database/database_test_support.h"
#include "core/database/knowledge_dao.h"
#include "features/knowledge_base/data/knowledge_repository_impl.h"
#include "support/wait.h"

#include <atomic>
#include <memory>

namespace quelta::testing {

// A clock that moves on by itself: every reading is one tick after the one before, so a component
// that reads it twice where it should read once shows it, and two components with clocks of their own
// never agree by accident. `advance` lets a longer time pass.
class TickingClock final : public Clock {
 public:
  explicit TickingClock(DateTime start, Microseconds tick = Microseconds(1))
      : micros_(start.microsecondsSinceEpoch()), tick_(tick.count()) {}
  DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(micros_ += tick_); }
  // The latest reading, without moving on.
  DateTime last() const { return DateTime::fromMicrosecondsSinceEpoch(micros_); }
  void advance(Microseconds by) { micros_ += by.count(); }

 private:
  mutable std::atomic<qint64> micros_;
  qint64 tick_;
};

// Pages on a real database file, in workspace "A"; the repository has a ticking clock of its own.
struct KnowledgeFixture {
  TempDatabase t;
  ActiveWorkspace workspace{*t.db};
  std::shared_ptr<TickingClock> clock = std::make_shared<TickingClock>(DateTime::local(2025, 3, 1, 9));
  std::shared_ptr<KnowledgeRepositoryImpl> repository =
      std::make_shared<KnowledgeRepositoryImpl>(t.db->knowledgeDao(), workspace, clock);

  KnowledgeFixture() { switchTo(QStringLiteral("A")); }
  ~KnowledgeFixture() {
    test::wait(workspace.dispose());
    t.barrier();
  }

  void switchTo(const QString& id) {
    if (!test::wait(workspace.setActive(id)))
      qFatal("cannot switch the workspace");
  }

  // A stored row, written as the database keeps it (deleted flag and workspace included).
  void store(const KnowledgeItemModel& model, const QString& workspaceId = QStringLiteral("A")) {
    if (!test::wait(t.db->knowledgeDao().putAll({model}, workspaceId)))
      qFatal("cannot store a page");
  }
  std::optional<KnowledgeItemModel> row(const QString& id) {
    return test::wait(t.db->knowledgeDao().getById(id)).value();
  }
};

inline KnowledgeItemModel pageRow(const QString& id, std::optional<qint64> sortOrder = std::nullopt,
                                  std::optional<QString> parentId = std::nullopt, bool deleted = false) {
  KnowledgeItemModel m;
  m.id = id;
  m.title = QStringLiteral("Page ") + id;
  m.createdAt = DateTime::local(2025, 1, 1);
  m.updatedAt = DateTime::local(2025, 1, 2);
  m.sortOrder = sortOrder;
  m.parentId = std::move(parentId);
  m.isDeleted = deleted;
  return m;
}

inline QStringList idsOf(const QList<KnowledgeItem>& items) {
  QStringList ids;
  for (const KnowledgeItem& item : items)
    ids << item.id;
  return ids;
}

}  // namespace quelta::testing
