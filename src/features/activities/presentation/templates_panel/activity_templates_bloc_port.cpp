/*
 * Passes template edits on to an ActivityTemplatesBloc as events and mirrors the bloc's template
 * list for readers. An edit changes nothing here by itself: the list moves only when a state
 * reaches apply(), from the listener that watch() installs or from watch() itself. Until watch()
 * has run, templates() therefore stays empty, even after addTemplate().
 */
#include "features/activities/presentation/templates_panel/activity_templates_bloc_port.h"

#include "features/activities/templates/activity_templates_bloc.h"

#include <QPointer>

namespace quelta {

ActivityTemplatesBlocPort::ActivityTemplatesBlocPort(std::function<ActivityTemplatesBloc&()> bloc,
                                                     QObject* parent)
    : ActivityTemplatesPort(parent), makeBloc_(std::move(bloc)) {}

ActivityTemplatesBlocPort::~ActivityTemplatesBlocPort() {
  if (watching_)
    QCoro::Task<void> cancelling = subscription_.cancel();
}

ActivityTemplatesBloc& ActivityTemplatesBlocPort::bloc() {
  if (!bloc_)
    bloc_ = &makeBloc_();
  return *bloc_;
}

void ActivityTemplatesBlocPort::addTemplate(const ActivityTemplate& activityTemplate) {
  bloc().add(ActivityTemplateAdded{activityTemplate});
}

void ActivityTemplatesBlocPort::watch() {
  if (watching_)
    return;
  // Set before the bloc is fetched, so a repeated or nested call returns above and cannot
  // subscribe twice.
  watching_ = true;
  ActivityTemplatesBloc& holder = bloc();
  // The listener checks this guarded pointer, so a state delivered after the port is gone is
  // dropped.
  QPointer<ActivityTemplatesBlocPort> self(this);
  subscription_ = holder.stream().listen([self](const ActivityTemplatesState& state) {
    if (self)
      self->apply(state.templates);
  });
  // The holder follows the database once asked; asking again only marks it loading.
  if (holder.state().status == ActivityTemplatesStatus::initial)
    holder.add(WatchActivityTemplatesEvent{});
  // Takes the list the bloc already holds without waiting for the stream; if the listener has
  // applied it, apply() finds it equal and emits nothing.
  apply(holder.state().templates);
}

void ActivityTemplatesBlocPort::apply(const QList<ActivityTemplate>& templates) {
  if (templates == templates_)
    return;
  templates_ = templates;
  Q_EMIT templatesChanged();
}

void ActivityTemplatesBlocPort::updateTemplate(const ActivityTemplate& activityTemplate) {
  bloc().add(ActivityTemplateUpdated{activityTemplate});
}

void ActivityTemplatesBlocPort::deleteTemplate(const QString& id) {
  bloc().add(ActivityTemplateDeleted{id});
}

void ActivityTemplatesBlocPort::reorderTemplates(const QStringList& ids) {
  bloc().add(ActivityTemplatesReordered{ids});
}

}  // namespace quelta

#include "moc_activity_templates_bloc_port.cpp"
