/*
 * Turns page commands into use case calls and their outcomes into states. onEvent gives each
 * command its own coroutine; lists and errors from the watch stream come back as events the bloc
 * adds to itself, so they pass through onEvent too. A write that succeeds emits no state, since
 * the changed list has to arrive through the watch or a load, while a failed add, update or delete
 * goes through surface. Coroutines that touch the bloc after an await take a lifetime guard first
 * and stop once it has ended.
 */
#include "features/knowledge_base/state/knowledge_bloc.h"

#include "core/logging/logger.h"

#include <algorithm>

namespace quelta {
namespace {

// onEvent is a plain function that returns the tasks of other coroutines, so its branches that
// finish at once need a ready task to return.
QCoro::Task<void> done() {
  co_return;
}

}  // namespace

KnowledgeBloc::KnowledgeBloc(KnowledgeUseCases useCases)
    : Bloc(KnowledgeInitial{}), useCases_(std::move(useCases)) {}

KnowledgeBloc::~KnowledgeBloc() {
  close();
}

void KnowledgeBloc::close() {
  // The destructor calls this again after an explicit close, so a second call must do nothing.
  if (isClosed())
    return;
  // Delivery stops at once; the stream's own clean-up finishes on the event loop.
  QCoro::Task<void> cancelled = subscription_.cancel();
  Bloc::close();
}

QString KnowledgeBloc::reserveNewPageId(qint64 millisecondsSinceEpoch) {
  // An id is taken if it is listed now or was handed out earlier by this bloc; while no list is
  // loaded, only the second check applies.
  QSet<QString> taken = reservedIds_;
  if (const auto* loaded = std::get_if<KnowledgeLoaded>(&state())) {
    for (const KnowledgeItem& item : loaded->items)
      taken.insert(item.id);
  }
  qint64 candidate = millisecondsSinceEpoch;
  // With "1000" listed and "1001" reserved, a call with 1000 returns "1002".
  while (taken.contains(QString::number(candidate)))
    ++candidate;
  const QString id = QString::number(candidate);
  // Remembered because the page is not listed until it is stored: a second call in the same
  // millisecond would otherwise get the same id.
  reservedIds_.insert(id);
  return id;
}

qint64 KnowledgeBloc::frontSortOrder(const KnowledgeItem& item, const KnowledgeState& state) {
  if (item.sortOrder)
    return *item.sortOrder;
  const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
  if (!loaded)
    return -1;
  // Adding an id that is already listed keeps its place instead of moving it to the front. A
  // listed page without an order of its own falls through to the calculation below.
  for (const KnowledgeItem& page : loaded->items) {
    if (page.id == item.id && page.sortOrder)
      return *page.sortOrder;
  }
  // Starting at 0 makes the result negative in every case: orders 5 and 7 give -1, and orders 3,
  // none and -2 give -3. A page without an order counts as 0.
  qint64 smallest = 0;
  for (const KnowledgeItem& page : loaded->items)
    smallest = std::min(smallest, page.sortOrder.value_or(0));
  return smallest - 1;
}

QCoro::Task<void> KnowledgeBloc::onEvent(KnowledgeEvent event) {
  if (std::holds_alternative<WatchKnowledgeItemsEvent>(event))
    return watch();
  if (std::holds_alternative<LoadKnowledgeItemsEvent>(event))
    return load();
  // Writes hold the pending saves until they are stored, so quitting waits for them.
  if (auto* add = std::get_if<AddKnowledgeItemEvent>(&event))
    return whileHeld(pendingSaves_.get(), addItem(std::move(*add)));
  if (auto* update = std::get_if<UpdateKnowledgeItemEvent>(&event))
    return whileHeld(pendingSaves_.get(), updateItem(std::move(*update)));
  if (auto* remove = std::get_if<DeleteKnowledgeItemEvent>(&event))
    return whileHeld(pendingSaves_.get(), deleteItem(std::move(*remove)));
  if (auto* reorderEvent = std::get_if<ReorderKnowledgeItemsEvent>(&event))
    return whileHeld(pendingSaves_.get(), reorder(std::move(*reorderEvent)));
  if (auto* updated = std::get_if<KnowledgeItemsUpdatedEvent>(&event)) {
    // A fresh list also clears the error message of an earlier failed command.
    emit(KnowledgeLoaded{updated->items, updated->items, std::nullopt});
    return done();
  }
  if (auto* failed = std::get_if<KnowledgeWatchFailedEvent>(&event))
    surface(failed->message);
  return done();
}

// Keeps a loaded list on screen and attaches the message to it; in any other state there is no
// list to keep, so the error becomes the whole state.
void KnowledgeBloc::surface(const QString& message) {
  if (const auto* loaded = std::get_if<KnowledgeLoaded>(&state()))
    emit(KnowledgeLoaded{loaded->items, loaded->visibleItems, message});
  else
    emit(KnowledgeError{message});
}

QCoro::Task<void> KnowledgeBloc::watch() {
  const LifetimeGuard alive = guard();
  // The member is emptied before the await, so a close during the wait does not meet the
  // subscription already being cancelled.
  StreamSubscription previous = std::exchange(subscription_, StreamSubscription());
  QCoro::Task<void> cancelled = previous.cancel();
  co_await cancelled;
  if (!alive)
    co_return;
  emit(KnowledgeLoading{});
  // The subscription is cancelled before the bloc goes, so the handlers never outlive it.
  subscription_ =
      useCases_.watch->call(NoParams{})
          .listen(
              [this](const QList<KnowledgeItem>& items) { add(KnowledgeItemsUpdatedEvent{items}); },
              [this](const StreamError& error) { add(KnowledgeWatchFailedEvent{describeException(error)}); });
}

QCoro::Task<void> KnowledgeBloc::load() {
  const LifetimeGuard alive = guard();
  emit(KnowledgeLoading{});
  // The local pointer keeps the use case alive during the await even if the bloc, and useCases_
  // with it, is destroyed meanwhile.
  std::shared_ptr<GetKnowledgeItems> get = useCases_.get;
  auto loading = get->call(NoParams{});
  const Result<QList<KnowledgeItem>> items = co_await loading;
  if (!alive)
    co_return;
  if (!items)
    emit(KnowledgeError{items.error().message});
  else
    emit(KnowledgeLoaded{*items, *items, std::nullopt});
}

QCoro::Task<void> KnowledgeBloc::addItem(AddKnowledgeItemEvent event) {
  const LifetimeGuard alive = guard();
  // Fixed before the write starts, from the list as it stands now; the stored item carries this
  // order.
  event.item.sortOrder = frontSortOrder(event.item, state());
  std::shared_ptr<AddKnowledgeItem> add = useCases_.add;
  auto adding = add->call(AddKnowledgeItemParams{event.item});
  const Result<void> result = co_await adding;
  if (!alive)
    co_return;
  if (!result)
    surface(result.error().message);
  // Runs for failures as well as successes, and after surface, so the callback already finds the
  // error in the state.
  if (event.onDone)
    event.onDone(result);
}

QCoro::Task<void> KnowledgeBloc::updateItem(UpdateKnowledgeItemEvent event) {
  const LifetimeGuard alive = guard();
  std::shared_ptr<UpdateKnowledgeItem> update = useCases_.update;
  auto updating = update->call(UpdateKnowledgeItemParams{event.item});
  const Result<void> result = co_await updating;
  if (!alive)
    co_return;
  if (!result)
    surface(result.error().message);
  if (event.onDone)
    event.onDone(result);
}

QCoro::Task<void> KnowledgeBloc::deleteItem(DeleteKnowledgeItemEvent event) {
  const LifetimeGuard alive = guard();
  std::shared_ptr<DeleteKnowledgeItem> remove = useCases_.remove;
  auto deleting = remove->call(DeleteKnowledgeItemParams{event.pageId});
  const Result<void> result = co_await deleting;
  if (!alive)
    co_return;
  if (!result)
    surface(result.error().message);
}

QCoro::Task<void> KnowledgeBloc::reorder(ReorderKnowledgeItemsEvent event) {
  // Without a loaded list the command is dropped without an error.
  if (!std::holds_alternative<KnowledgeLoaded>(state()))
    co_return;
  // A failed reorder changes no state: the next list shows the order as stored.
  std::shared_ptr<ReorderKnowledgeItems> reorderItems = useCases_.reorder;
  auto reordering = reorderItems->call(std::move(event.items));
  // Nothing of the bloc is used after this await, so no lifetime guard is needed; awaiting still
  // keeps the pending saves held until the write ends.
  const Result<void> ignored = co_await reordering;
  (void)ignored;
}

}  // namespace quelta
