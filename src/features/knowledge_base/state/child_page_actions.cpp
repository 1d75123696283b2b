/*
 * Finds, opens, creates, renames and deletes pages through the knowledge bloc. Reads search the
 * list in the bloc's current state, and changes are handed over as events. Create and rename
 * return the item they built themselves, so a caller needn't wait for the state to catch up.
 */
#include "features/knowledge_base/state/child_page_actions.h"

#include "core/time/clock.h"
#include "features/knowledge_base/state/knowledge_bloc.h"

#include <QUuid>

namespace quelta {

// Answers a copy, so renameChildPage can alter it without touching the bloc's state.
std::optional<KnowledgeItem> findChildPage(const KnowledgeState& state, const QString& pageId) {
  if (pageId.isEmpty())
    return std::nullopt;
  const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
  if (loaded == nullptr)
    return std::nullopt;
  for (const KnowledgeItem& item : loaded->items) {
    if (item.id == pageId)
      return item;
  }
  return std::nullopt;
}

std::optional<KnowledgeItem> childPageToOpen(const KnowledgeState& state, const QString& pageId,
                                             const std::optional<KnowledgeItem>& page) {
  if (page)
    return page;
  return findChildPage(state, pageId);
}

std::optional<KnowledgeItem> childPageAfterClose(const std::optional<KnowledgeItem>& saved,
                                                 const KnowledgeState& stateNow, const QString& pageId,
                                                 const std::optional<KnowledgeItem>& page) {
  if (saved)
    return saved;
  if (auto now = findChildPage(stateNow, pageId))
    return now;
  return page;
}

// The id, page, guard and shower are taken by value so that they live in the coroutine across the
// wait. `bloc` is a reference and has to outlive it.
QCoro::Task<std::optional<KnowledgeItem>> openChildPage(const KnowledgeBloc& bloc, LifetimeGuard caller,
                                                        QString pageId, std::optional<KnowledgeItem> page,
                                                        ChildPageShower show, OpenChildPageOptions options) {
  const std::optional<KnowledgeItem> target = childPageToOpen(bloc.state(), pageId, page);
  // Calling an empty std::function would throw, so a missing shower is answered like a missing
  // page.
  if (!target || !show)
    co_return std::nullopt;
  const std::optional<KnowledgeItem> saved = co_await show(*target, options.popup);
  // Test the guard before touching `bloc` again. The state is then read afresh, as the page may
  // have changed while its screen was open.
  if (!caller)
    co_return std::nullopt;
  co_return childPageAfterClose(saved, bloc.state(), pageId, page);
}

KnowledgeItem createChildPage(KnowledgeBloc& bloc, const Clock& clock, const QString& parentId,
                              const QString& title, const QString& content) {
  KnowledgeItem item;
  // The id is made here, so the caller can refer to the page straight away.
  item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  item.title = title;
  item.content = content;
  item.parentId = parentId;
  // One clock reading serves both times, so a new page has equal creation and update times.
  const DateTime now = clock.now();
  item.createdAt = now;
  item.updatedAt = now;
  bloc.add(AddKnowledgeItemEvent{item});
  return item;
}

std::optional<KnowledgeItem> renameChildPage(KnowledgeBloc& bloc, const Clock& clock, const QString& pageId,
                                             const QString& title) {
  std::optional<KnowledgeItem> page = findChildPage(bloc.state(), pageId);
  // An unchanged title stops here, so the update time isn't moved for nothing.
  if (!page || page->title == title)
    return std::nullopt;
  page->title = title;
  page->updatedAt = clock.now();
  bloc.add(UpdateKnowledgeItemEvent{*page});
  return page;
}

void deleteChildPage(KnowledgeBloc& bloc, const QString& pageId) {
  if (pageId.isEmpty())
    return;
  bloc.add(DeleteKnowledgeItemEvent{pageId});
}

}  // namespace quelta
