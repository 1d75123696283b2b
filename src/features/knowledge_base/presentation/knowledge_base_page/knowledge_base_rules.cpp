/*
 * Derives what the knowledge base screen and the details menu show from the state and items passed
 * in: page lists, a new page order, error texts, labels and menu entries. The functions leave
 * their input unchanged, so a caller has to send a result on itself, as the screen does with the
 * list from reorderedItems. Icon names go through iconFromName and back through iconToName, which
 * lets a name that does not resolve fall back to a default.
 */
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_rules.h"

#include "shared/theme/icon_catalogue.h"

#include <algorithm>

namespace quelta {

using namespace Qt::StringLiterals;

namespace KnowledgeBaseRules {

// The reference points into `state` and is good only as long as that state lives unchanged; the
// static list gives the other states something lasting to refer to.
const QList<KnowledgeItem>& loadedItems(const KnowledgeState& state) {
  static const QList<KnowledgeItem> none;
  const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
  return loaded ? loaded->items : none;
}

bool isRootPage(const KnowledgeItem& item) {
  // A page stored with an empty parent id is a root page too; it would otherwise be shown nowhere.
  return !item.parentId || item.parentId->isEmpty();
}

KnowledgeLists deriveLists(const QList<KnowledgeItem>& items) {
  KnowledgeLists lists;
  // The three tests are independent: a favourite child page goes to favorites and graph but not
  // root, and a root page hidden from the graph still goes to root.
  for (const KnowledgeItem& item : items) {
    if (isRootPage(item))
      lists.root.append(item);
    if (item.isFavorite)
      lists.favorites.append(item);
    if (!item.hideFromGraph)
      lists.graph.append(item);
  }
  return lists;
}

std::optional<QList<KnowledgeItem>> reorderedItems(const KnowledgeState& state, const QString& draggedId,
                                                   const QString& targetId) {
  const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
  if (!loaded)
    return std::nullopt;
  QList<KnowledgeItem> items = loaded->items;
  const auto indexOf = [&items](const QString& id) -> qsizetype {
    const auto it =
        std::find_if(items.cbegin(), items.cend(), [&id](const KnowledgeItem& i) { return i.id == id; });
    return it == items.cend() ? -1 : it - items.cbegin();
  };
  // Both indexes are taken before the removal. In [A, B, C, D], A dropped on C gives [B, C, A, D]
  // and D dropped on B gives [A, D, B, C], so a page moved down lands after its target and one
  // moved up lands before it.
  const qsizetype from = indexOf(draggedId);
  const qsizetype to = indexOf(targetId);
  if (from < 0 || to < 0)
    return std::nullopt;
  KnowledgeItem dragged = items.takeAt(from);
  items.insert(to, std::move(dragged));
  return items;
}

std::optional<QString> errorToShow(const KnowledgeState& previous, const KnowledgeState& next,
                                   const AppLocalizations& l10n) {
  if (const auto* failed = std::get_if<KnowledgeError>(&next))
    return failed->localizedMessage(l10n);
  const auto* loaded = std::get_if<KnowledgeLoaded>(&next);
  if (!loaded || !loaded->errorMessage)
    return std::nullopt;
  const auto* before = std::get_if<KnowledgeLoaded>(&previous);
  // A previous state that was not loaded counts as having shown nothing, so an error code arriving
  // with the first loaded state is reported. Codes are compared, not the localized texts.
  const std::optional<QString> shown = before ? before->errorMessage : std::nullopt;
  if (shown == loaded->errorMessage)
    return std::nullopt;
  return loaded->localizedErrorMessage(l10n);
}

bool startsInListView(const Settings* loaded) {
  return !loaded || loaded->knowledgeDefaultView == KnowledgeView::list;
}

QString tagCountLabel(int count, bool russian) {
  if (count <= 0)
    return russian ? u"Выберите теги"_s : u"Select tags"_s;
  QString words;
  if (russian)
    words = count == 1                   ? u"тег выбран"_s
            : (count >= 2 && count <= 4) ? u"тега выбрано"_s
                                         : u"тегов выбрано"_s;
  else
    words = count == 1 ? u"tag selected"_s : u"tags selected"_s;
  return QString::number(count) + u' ' + words;
}

QStringList knownTagIds(const QStringList& selected, const QStringList& known) {
  QStringList out;
  // Walking `known` drops selected ids that no longer exist and ignores repeats within `selected`.
  for (const QString& id : known) {
    if (selected.contains(id))
      out.append(id);
  }
  return out;
}

QString cardIconName(const std::optional<QString>& stored) {
  return iconToName(iconFromName(stored)).value_or(u"school"_s);
}

QList<DetailsMenuEntry> detailsMenuEntries(const KnowledgeEditorState& state, bool russian) {
  const auto text = [russian](const char16_t* en, const char16_t* ru) {
    return russian ? QString::fromUtf16(ru) : QString::fromUtf16(en);
  };
  const bool hasIcon = state.selectedIconName.has_value();
  QList<DetailsMenuEntry> entries;
  // The menu falls back to "interests" where a card falls back to "school".
  entries.append({DetailsAction::icon, text(u"Icon", u"Иконка"),
                  iconToName(iconFromName(state.selectedIconName)).value_or(u"interests"_s)});
  // Tests the stored name rather than the resolved icon, so a name the catalogue does not know can
  // still be removed.
  if (hasIcon)
    entries.append({DetailsAction::removeIcon, text(u"Remove icon", u"Убрать иконку"), u"close"_s});
  entries.append({DetailsAction::tags, text(u"Tags", u"Теги"), u"label"_s, !state.selectedTagIds.isEmpty()});
  entries.append({DetailsAction::fullWidth, text(u"Full width", u"Полная ширина"),
                  state.isFullWidth ? u"width_full"_s : u"width_normal"_s, state.isFullWidth});
  entries.append({DetailsAction::hideFromGraph, text(u"Hide from graph", u"Скрыть с графа"),
                  u"visibility_off"_s, state.hideFromGraph});
  entries.append({DetailsAction::divider, {}, {}});
  // The two flags are checked and destructive, in that order.
  entries.append({DetailsAction::deleteEntry, text(u"Delete entry", u"Удалить запись"), u"delete_outline"_s,
                  false, true});
  return entries;
}

}  // namespace KnowledgeBaseRules

}  // namespace quelta
