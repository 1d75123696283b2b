/*
 * Turns template events into repository writes and repository lists into states. A write goes
 * through its use case and then through report(), which speaks up only on failure; the watch
 * started by onWatch() delivers the lists. The single subscription is shared by the watch and
 * close(), which cancels it.
 */
#include "features/activities/templates/activity_templates_bloc.h"

using namespace Qt::StringLiterals;

namespace quelta {

ActivityTemplatesBloc::ActivityTemplatesBloc(std::shared_ptr<AddActivityTemplate> addTemplate,
                                             std::shared_ptr<DeleteActivityTemplate> deleteTemplate,
                                             std::shared_ptr<ReorderActivityTemplates> reorderTemplates,
                                             std::shared_ptr<UpdateActivityTemplate> updateTemplate,
                                             std::shared_ptr<WatchActivityTemplates> watchTemplates,
                                             IdGenerator newId)
    : Bloc(ActivityTemplatesState{}),
      addTemplate_(std::move(addTemplate)),
      deleteTemplate_(std::move(deleteTemplate)),
      reorderTemplates_(std::move(reorderTemplates)),
      updateTemplate_(std::move(updateTemplate)),
      watchTemplates_(std::move(watchTemplates)),
      newId_(std::move(newId)) {}

ActivityTemplatesBloc::~ActivityTemplatesBloc() {
  ActivityTemplatesBloc::close();
}

void ActivityTemplatesBloc::close() {
  // The member is emptied before cancelling, so a second close(), such as the destructor's after
  // an explicit one, finds null and does not cancel again.
  if (auto subscription = std::exchange(subscription_, nullptr))
    QCoro::Task<void> cancelling = subscription->cancel();
  Bloc::close();
}

QCoro::Task<void> ActivityTemplatesBloc::onEvent(ActivityTemplatesEvent event) {
  if (std::holds_alternative<WatchActivityTemplatesEvent>(event)) {
    onWatch();
  } else if (auto* added = std::get_if<ActivityTemplateAdded>(&event)) {
    ActivityTemplate activityTemplate = std::move(added->activityTemplate);
    // An id chosen by the caller is kept; only an empty one is replaced.
    if (activityTemplate.id.isEmpty())
      activityTemplate.id = newId_();
    // A new template goes to the end of the list, whatever position it carried.
    activityTemplate.sortOrder = state().templates.size();
    auto write = addTemplate_->call(std::move(activityTemplate));
    auto reporting = report(std::move(write));
    co_await reporting;
  } else if (auto* updated = std::get_if<ActivityTemplateUpdated>(&event)) {
    auto write = updateTemplate_->call(std::move(updated->activityTemplate));
    auto reporting = report(std::move(write));
    co_await reporting;
  } else if (auto* deleted = std::get_if<ActivityTemplateDeleted>(&event)) {
    auto write = deleteTemplate_->call(std::move(deleted->id));
    auto reporting = report(std::move(write));
    co_await reporting;
  } else {
    // The last alternative is taken without a test: a new event type needs its own branch above,
    // or std::get would throw std::bad_variant_access here.
    auto write = reorderTemplates_->call(std::move(std::get<ActivityTemplatesReordered>(event).ids));
    auto reporting = report(std::move(write));
    co_await reporting;
  }
}

template <typename T>
QCoro::Task<void> ActivityTemplatesBloc::report(QCoro::Task<Result<T>> write) {
  // Taken before the wait, because this object may be gone when the write finishes. It is tested
  // first afterwards, since state() and emit() both touch the object.
  const LifetimeGuard alive = guard();
  const Result<T> result = co_await write;
  if (!alive || result)
    co_return;
  // Passing no list keeps the templates already shown, so a failed write changes only the status
  // and the message.
  emit(state().copyWith(ActivityTemplatesStatus::error, std::nullopt, result.error().message));
}

void ActivityTemplatesBloc::onWatch() {
  emit(state().copyWith(ActivityTemplatesStatus::loading));
  if (subscription_)
    return;  // already following
  // The callbacks hold a bare this, so the subscription must be cancelled before the object goes;
  // close(), which the destructor also runs, does that.
  subscription_ = std::make_shared<StreamSubscription>(watchTemplates_->call().listen(
      [this](const QList<ActivityTemplate>& templates) {
        emit(state().copyWith(ActivityTemplatesStatus::loaded, templates));
      },
      [this](const StreamError&) {
        emit(state().copyWith(ActivityTemplatesStatus::error, std::nullopt, u"Watch error"_s));
      }));
}

}  // namespace quelta
