/*
 * Stateless decisions behind the templates panel: what passes the filter, which activities count
 * as series, and which ids or template an edit sends. The functions return new values and leave
 * the caller's lists and templates untouched.
 */
#include "features/activities/presentation/templates_panel/templates_panel_rules.h"

using namespace Qt::StringLiterals;

namespace quelta::TemplatesPanelRules {

bool matches(const QString& name, const QString& query) {
  if (query.isEmpty())
    return true;
  return name.toLower().contains(query.toLower());
}

QList<Activity> recurringSeries(const QList<Activity>& activities, bool loaded) {
  QList<Activity> out;
  if (!loaded)
    return out;
  for (const Activity& activity : activities) {
    if (activity.isRecurring() && !activity.rootSeriesId.has_value())
      out.append(activity);
  }
  return out;
}

QStringList reorderedIds(QStringList ids, int from, int to) {
  const auto count = ids.size();
  // `to` may equal the count: that is the gap after the last row.
  if (from < 0 || from >= count || to < 0 || to > count)
    return ids;
  const QString moved = ids.takeAt(from);
  // Taking the row out shifts the gaps below it up by one. For A B C D with `from` 0 and `to` 2, A
  // goes in at 1, giving B A C D.
  ids.insert(from < to ? to - 1 : to, moved);
  return ids;
}

ActivityTemplate duplicateOf(const ActivityTemplate& activityTemplate, bool russian) {
  ActivityTemplate copy = activityTemplate;
  copy.id.clear();
  copy.name += russian ? u" (копия)"_s : u" (copy)"_s;
  return copy;
}

std::optional<ActivityTemplate> renamed(const ActivityTemplate& activityTemplate, const QString& typed) {
  const QString name = typed.trimmed();
  if (name.isEmpty())
    return std::nullopt;
  ActivityTemplate next = activityTemplate;
  next.name = name;
  return next;
}

}  // namespace quelta::TemplatesPanelRules
