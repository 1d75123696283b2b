#pragma once

#include "core/domain/knowledge_item.h"
#include "core/error/failure.h"

#include <QList>
#include <QString>

#include <functional>
#include <variant>

namespace quelta {

// Told when a command's write has ended, with its result; not called when the bloc closed meanwhile.
using KnowledgeCommandDone = std::function<void(const Result<void>&)>;

struct WatchKnowledgeItemsEvent {};
struct LoadKnowledgeItemsEvent {};
struct AddKnowledgeItemEvent {
  KnowledgeItem item;
  KnowledgeCommandDone onDone = {};
};
struct UpdateKnowledgeItemEvent {
  KnowledgeItem item;
  KnowledgeCommandDone onDone = {};
};
struct DeleteKnowledgeItemEvent {
  QString pageId;
};
struct ReorderKnowledgeItemsEvent {
  QList<KnowledgeItem> items;  // in the new order
};
// Sent by the bloc to itself.
struct KnowledgeItemsUpdatedEvent {
  QList<KnowledgeItem> items;
};
struct KnowledgeWatchFailedEvent {
  QString message;
};

using KnowledgeEvent =
    std::variant<WatchKnowledgeItemsEvent, LoadKnowledgeItemsEvent, AddKnowledgeItemEvent,
                 UpdateKnowledgeItemEvent, DeleteKnowledgeItemEvent, ReorderKnowledgeItemsEvent,
                 KnowledgeItemsUpdatedEvent, KnowledgeWatchFailedEvent>;

}  // namespace quelta
