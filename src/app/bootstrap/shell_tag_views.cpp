/*
 * Connects the account's tags, activities and knowledge pages to the tag screen and to search. The
 * tag screen is pushed every new state and sends its edits back as events, while search pulls the
 * current lists through functions whenever it asks. Setup applies the present states, then
 * subscribes, then starts any watch still missing.
 */
#include "app/bootstrap/shell_tag_views.h"

#include "app/di/account_services.h"
#include "core/time/clock.h"
#include "features/activities/state/activities_bloc.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "features/tags/state/tags_bloc.h"

#include <QPointer>

namespace quelta {

namespace {

// Any state but the loaded one, a failed read included, counts as an empty list.
QList<Activity> loadedActivities(const ActivitiesState& state) {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state);
  return loaded ? loaded->activities : QList<Activity>{};
}

QList<KnowledgeItem> loadedPages(const KnowledgeState& state) {
  const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
  return loaded ? loaded->items : QList<KnowledgeItem>{};
}

}  // namespace

// The holders are captured by reference in the functions below, so they must outlive this object
// and its children.
ShellTagViews::ShellTagViews(AccountServices& services, QObject* parent) : QObject(parent) {
  TagsBloc& tags = services.tagsBloc();
  ActivitiesBloc& activities = services.activitiesBloc();
  KnowledgeBloc& knowledge = services.knowledgeBloc();
  // The clock is copied into the function, so it doesn't refer back to the environment.
  screen_ = new TagsScreen([&tags](TagsEvent event) { tags.add(std::move(event)); },
                           [&knowledge](KnowledgeEvent event) { knowledge.add(std::move(event)); },
                           [clock = services.environment().clock] { return clock->now(); }, this);
  sources_ = new SearchSources(this);
  sources_->activities = [&activities] { return loadedActivities(activities.state()); };
  sources_->pages = [&knowledge] { return loadedPages(knowledge.state()); };
  sources_->tags = [&tags] { return tags.state().tags; };

  QPointer<TagsScreen> screen(screen_);
  const auto applyActivities = [screen](const ActivitiesState& state) {
    if (!screen)
      return;
    // Activities and their exceptions come from the same state and are set together, so they
    // always match.
    const auto* loaded = std::get_if<ActivitiesLoaded>(&state);
    screen->setActivities(loaded ? loaded->activities : QList<Activity>{},
                          loaded ? loaded->exceptions : ActivityExceptionIndex{});
  };
  const auto applyPages = [screen](const KnowledgeState& state) {
    if (screen)
      screen->setPages(loadedPages(state));
  };
  // Applied by hand so that lists loaded earlier show at once, without waiting for the next
  // change.
  screen_->setTagsState(tags.state());
  applyActivities(activities.state());
  applyPages(knowledge.state());
  tags_ = tags.stream().listen([screen](const TagsState& state) {
    if (screen)
      screen->setTagsState(state);
  });
  activities_ = activities.stream().listen(applyActivities);
  knowledge_ = knowledge.stream().listen(applyPages);
  // Nothing else starts these watches yet; a second start would only reload the same lists.
  if (tags.state().status == TagsStatus::initial)
    tags.add(TagsWatchStarted{});
  // Started after subscribing, so the states this watch produces reach the listeners.
  if (std::holds_alternative<ActivitiesInitial>(activities.state()))
    activities.add(WatchActivitiesEvent{});
  if (std::holds_alternative<KnowledgeInitial>(knowledge.state()))
    knowledge.add(WatchKnowledgeItemsEvent{});
}

// The cancellations can't be awaited here; the listeners' QPointer check covers late states.
ShellTagViews::~ShellTagViews() {
  QCoro::Task<void> t = tags_.cancel();
  QCoro::Task<void> a = activities_.cancel();
  QCoro::Task<void> k = knowledge_.cancel();
}

}  // namespace quelta

#include "moc_shell_tag_views.cpp"
