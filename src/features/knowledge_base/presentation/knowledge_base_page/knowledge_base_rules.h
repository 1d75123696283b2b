#pragma once

#include "core/domain/knowledge_item.h"
#include "core/settings/settings.h"
#include "features/knowledge_base/state/knowledge_editor_state.h"
#include "features/knowledge_base/state/knowledge_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The lists the knowledge base screen shows, each in the loaded order.
struct KnowledgeLists {
  QList<KnowledgeItem> root;       // pages without a parent (none or empty)
  QList<KnowledgeItem> favorites;  // child pages included
  QList<KnowledgeItem> graph;      // pages not hidden from the graph, child pages included
};

enum class DetailsAction { icon, removeIcon, tags, fullWidth, hideFromGraph, divider, deleteEntry };

struct DetailsMenuEntry {
  DetailsAction action;
  QString label;
  QString icon;
  bool checked = false;
  bool destructive = false;
  bool operator==(const DetailsMenuEntry&) const = default;
};

namespace KnowledgeBaseRules {

// The loaded items; empty in every state but a loaded one.
const QList<KnowledgeItem>& loadedItems(const KnowledgeState& state);
bool isRootPage(const KnowledgeItem& item);
KnowledgeLists deriveLists(const QList<KnowledgeItem>& items);

// The whole loaded list with `draggedId` moved to the index `targetId` had; none while nothing is loaded
// or when either page is not in it.
std::optional<QList<KnowledgeItem>> reorderedItems(const KnowledgeState& state, const QString& draggedId,
                                                   const QString& targetId);

// The error toast for a move from `previous` to `next`: every failed load, and a loaded state's error code
// only when it differs from the one shown last.
std::optional<QString> errorToShow(const KnowledgeState& previous, const KnowledgeState& next,
                                   const AppLocalizations& l10n);

// The screen's first view: the list unless the loaded settings ask for the graph.
bool startsInListView(const Settings* loaded);

// "Select tags" for none, else the count with its words.
QString tagCountLabel(int count, bool russian);
// The known tags among `selected`, in the order of `known`.
QStringList knownTagIds(const QStringList& selected, const QStringList& known);

// The icon a card draws for a stored icon name ("school" for none or an unknown name).
QString cardIconName(const std::optional<QString>& stored);

// The desktop details menu for the page's state when it opens.
QList<DetailsMenuEntry> detailsMenuEntries(const KnowledgeEditorState& state, bool russian);

}  // namespace KnowledgeBaseRules

}  // namespace quelta
