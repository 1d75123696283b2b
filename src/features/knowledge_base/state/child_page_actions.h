#pragma once

#include "core/async/lifetime.h"
#include "core/domain/knowledge_item.h"
#include "features/knowledge_base/state/knowledge_state.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

class Clock;
class KnowledgeBloc;

// Pages that live under another page: a sub-page block's child and a database's row and template pages.
// These routines only add events to the bloc and never wait for storage; a failed write shows as the
// knowledge state's error.

// The loaded page with this id; none for an empty id or a state without a list.
std::optional<KnowledgeItem> findChildPage(const KnowledgeState& state, const QString& pageId);

// Shows the page screen for `page` (as an overlay when `popup`, else pushed) and answers, once it is
// closed, the item the screen saved when it was left, or none when it saved nothing.
using ChildPageShower =
    std::function<QCoro::Task<std::optional<KnowledgeItem>>(const KnowledgeItem& page, bool popup)>;

struct OpenChildPageOptions {
  bool popup = false;
};

// The page to open: `page` when given, else the loaded page of that id.
std::optional<KnowledgeItem> childPageToOpen(const KnowledgeState& state, const QString& pageId,
                                             const std::optional<KnowledgeItem>& page);
// What opening answers once the screen closed: the saved item, else the page of that id now, else `page`.
std::optional<KnowledgeItem> childPageAfterClose(const std::optional<KnowledgeItem>& saved,
                                                 const KnowledgeState& stateNow, const QString& pageId,
                                                 const std::optional<KnowledgeItem>& page);

// Opens the child page and answers what it became. `caller` is the guard of whoever waits: when that is
// gone by the time the screen closes, the answer is none and the bloc is not read again. The bloc lives as
// long as the account scope, which outlives every page screen.
QCoro::Task<std::optional<KnowledgeItem>> openChildPage(const KnowledgeBloc& bloc, LifetimeGuard caller,
                                                        QString pageId, std::optional<KnowledgeItem> page,
                                                        ChildPageShower show,
                                                        OpenChildPageOptions options = {});

// Adds a new page under `parentId` and answers it at once, before it is stored.
KnowledgeItem createChildPage(KnowledgeBloc& bloc, const Clock& clock, const QString& parentId,
                              const QString& title, const QString& content = {});

// Renames a loaded page whose title differs; none (and nothing added) otherwise.
std::optional<KnowledgeItem> renameChildPage(KnowledgeBloc& bloc, const Clock& clock, const QString& pageId,
                                             const QString& title);

// Deletes the page and its descendants softly; an empty id does nothing.
void deleteChildPage(KnowledgeBloc& bloc, const QString& pageId);

}  // namespace quelta
