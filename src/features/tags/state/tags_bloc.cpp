/*
 * Holds the tag list and carries out tag events through the use cases. `onEvent` hands each event
 * to one handler; the add, update and delete handlers await the write and then patch the list in
 * the state. The watch replaces that list whenever it delivers one. Failures of writes and of the
 * watch both end in `reportFailure`.
 */
#include "features/tags/state/tags_bloc.h"

#include "core/logging/logger.h"

#include <algorithm>

namespace quelta {

TagsBloc::TagsBloc(std::shared_ptr<AddTag> addTag, std::shared_ptr<DeleteTag> deleteTag,
                   std::shared_ptr<ReorderTags> reorderTags, std::shared_ptr<UpdateTag> updateTag,
                   std::shared_ptr<WatchTags> watchTags, IdGenerator newId)
    : Bloc(TagsState{}),
      addTag_(std::move(addTag)),
      deleteTag_(std::move(deleteTag)),
      reorderTags_(std::move(reorderTags)),
      updateTag_(std::move(updateTag)),
      watchTags_(std::move(watchTags)),
      newId_(std::move(newId)) {}

TagsBloc::~TagsBloc() {
  // Named with its class because virtual dispatch does not reach further derived classes from a
  // destructor.
  TagsBloc::close();
}

void TagsBloc::close() {
  // The member is emptied first, so a second call, such as the destructor's after an explicit
  // close, cancels nothing twice. The cancelling is started but not awaited.
  if (auto subscription = std::exchange(subscription_, nullptr))
    QCoro::Task<void> cancelling = subscription->cancel();
  Bloc::close();
}

qint64 TagsBloc::frontPosition(const QList<Tag>& tags) {
  // Starting at 0 makes the result at most -1, also for an empty list. Tags without an order count
  // as 0: orders 3, none and -2 give -3.
  qint64 smallest = 0;
  for (const Tag& tag : tags)
    smallest = std::min(smallest, tag.sortOrder.value_or(0));
  return smallest - 1;
}

QCoro::Task<void> TagsBloc::onEvent(TagsEvent event) {
  if (std::holds_alternative<TagsWatchStarted>(event)) {
    onWatchStarted();
  } else if (auto* added = std::get_if<TagAdded>(&event)) {
    auto handling = onAdded(std::move(added->tag));
    co_await handling;
  } else if (auto* updated = std::get_if<TagUpdated>(&event)) {
    auto handling = onUpdated(std::move(updated->tag));
    co_await handling;
  } else if (auto* deleted = std::get_if<TagDeleted>(&event)) {
    auto handling = onDeleted(std::move(deleted->id));
    co_await handling;
  } else {
    // The last alternative is assumed: an event type added without its own branch would make
    // `std::get` throw here.
    auto handling = onReordered(std::move(std::get<TagsReordered>(event).ids));
    co_await handling;
  }
}

void TagsBloc::reportFailure(const QString& message) {
  emit(state().copyWith({.status = TagsStatus::error, .errorMessage = message}));
}

void TagsBloc::onWatchStarted() {
  emit(state().copyWith({.status = TagsStatus::loading}));
  if (subscription_)
    return;  // already following
  // The callbacks capture `this`, which is why `close` must cancel the subscription.
  subscription_ = std::make_shared<StreamSubscription>(watchTags_->call().listen(
      [this](const QList<Tag>& tags) {
        emit(state().copyWith({.status = TagsStatus::loaded, .tags = tags}));
      },
      [this](const StreamError& error) { reportFailure(describeException(error)); }));
}

QCoro::Task<void> TagsBloc::onAdded(Tag tag) {
  // Id and order are filled in before the write, so the tag stored and the tag shown agree on
  // them.
  if (tag.id.isEmpty())
    tag.id = newId_();
  if (!tag.sortOrder)
    tag.sortOrder = frontPosition(state().tags);
  const LifetimeGuard alive = guard();
  auto write = addTag_->call(tag);
  const Result<Tag> added = co_await write;
  // The holder may have gone while the write was awaited; past this point members are used, so the
  // check has to come first.
  if (!alive)
    co_return;
  if (!added) {
    reportFailure(added.error().message);
    co_return;
  }
  // The stored tag, with its update time, comes with the next list of the watch.
  QList<Tag> tags = state().tags;
  tags.prepend(tag);
  emit(state().copyWith({.tags = tags}));
}

QCoro::Task<void> TagsBloc::onUpdated(Tag tag) {
  const LifetimeGuard alive = guard();
  auto write = updateTag_->call(tag);
  const Result<Tag> updated = co_await write;
  if (!alive)
    co_return;
  if (!updated) {
    reportFailure(updated.error().message);
    co_return;
  }
  // Read after the await, so that changes made to the list meanwhile are not overwritten with an
  // older copy.
  QList<Tag> tags = state().tags;
  for (Tag& shown : tags) {
    if (shown.id == tag.id)
      shown = tag;
  }
  emit(state().copyWith({.tags = tags}));
}

QCoro::Task<void> TagsBloc::onDeleted(QString id) {
  const LifetimeGuard alive = guard();
  auto write = deleteTag_->call(id);
  const Result<void> deleted = co_await write;
  if (!alive)
    co_return;
  if (!deleted) {
    reportFailure(deleted.error().message);
    co_return;
  }
  QList<Tag> tags = state().tags;
  // Does nothing if a watched list has already dropped the tag.
  tags.removeIf([&id](const Tag& tag) { return tag.id == id; });
  emit(state().copyWith({.tags = tags}));
}

QCoro::Task<void> TagsBloc::onReordered(QStringList ids) {
  const LifetimeGuard alive = guard();
  auto write = reorderTags_->call(std::move(ids));
  const Result<void> reordered = co_await write;
  if (!alive)
    co_return;
  // Success emits nothing: the state keeps its old order until the watch brings a list.
  if (!reordered)
    reportFailure(reordered.error().message);
}

}  // namespace quelta
