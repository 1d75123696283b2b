/*
 * Pure rules that choose the opening view and judge the step from one activities state to the
 * next. The two state checks are independent: a new error message over unchanged rows gives a
 * toast while sameData stays true.
 */
#include "features/activities/presentation/activities_page_rules.h"

#include "core/settings/settings.h"

namespace quelta::ActivitiesPageRules {

InitialActivitiesMode resolveInitialMode(const std::optional<QStringList>& activityModeOrder) {
  const QStringList order = sanitizeActivityModeOrder(
      activityModeOrder ? *activityModeOrder : Settings::defaultActivityModeOrder());
  // An empty list gives an empty string here, which matches no key and ends at the timeline.
  const QString first = order.value(0);
  if (first == u"list")
    return {true, TimelineDisplayMode::timeline};
  if (first == u"days")
    return {false, TimelineDisplayMode::days};
  if (first == u"calendar")
    return {false, TimelineDisplayMode::calendar};
  return {false, TimelineDisplayMode::timeline};
}

std::optional<QString> errorToastFor(const ActivitiesState& previous, const ActivitiesState& next) {
  if (const auto* error = std::get_if<ActivitiesError>(&next))
    return error->message;
  const auto* loaded = std::get_if<ActivitiesLoaded>(&next);
  if (!loaded || !loaded->errorMessage)
    return std::nullopt;
  // A message repeated by consecutive loaded states is shown once; after a state of another kind
  // it is shown again.
  const auto* before = std::get_if<ActivitiesLoaded>(&previous);
  if (before && before->errorMessage == loaded->errorMessage)
    return std::nullopt;
  return loaded->errorMessage;
}

bool sameData(const ActivitiesState& previous, const ActivitiesState& next) {
  const auto* before = std::get_if<ActivitiesLoaded>(&previous);
  const auto* after = std::get_if<ActivitiesLoaded>(&next);
  // Going from loaded to not loaded counts as a change, even when the loaded list was empty.
  if (!before || !after)
    return !before && !after;
  // Lists that share their data compare at once; the watch hands over a new list only for new rows.
  return before->activities == after->activities && before->exceptions.rows() == after->exceptions.rows();
}

}  // namespace quelta::ActivitiesPageRules
