/*
 * Turns a kind and an id into a record's title, with one coroutine per request and a status that
 * follows it. The setters and retry() lead to start(), which does nothing until a kind, an id and
 * a source (a load function or a router) are present. start() numbers the request and launches
 * resolve(), which publishes its outcome only while that number is still the newest, so answers
 * may arrive in any order.
 */
#include "app/router/resolved_entity.h"

#include "app/router/app_router.h"
#include "app/router/route_entity_resolver.h"

using namespace Qt::StringLiterals;

namespace quelta {

ResolvedEntity::ResolvedEntity(QObject* parent) : QObject(parent) {}

ResolvedEntity::~ResolvedEntity() = default;

void ResolvedEntity::setLoad(Load load) {
  load_ = std::move(load);
  start();
}

void ResolvedEntity::setRouter(AppRouter* router) {
  if (router_ == router)
    return;
  router_ = router;
  Q_EMIT routerChanged();
  start();
}

void ResolvedEntity::setKind(const QString& kind) {
  if (kind_ == kind)
    return;
  kind_ = kind;
  Q_EMIT kindChanged();
  start();
}

void ResolvedEntity::setEntityId(const QString& id) {
  if (entityId_ == id)
    return;
  entityId_ = id;
  Q_EMIT entityIdChanged();
  start();
}

void ResolvedEntity::retry() {
  start();
}

void ResolvedEntity::start() {
  // Properties are set one at a time, so the earlier setter calls return here until the last
  // needed value is in.
  if (kind_.isEmpty() || entityId_.isEmpty() || (!load_ && !router_))
    return;
  // A new number outdates each resolve() still waiting: when request 1 answers after request 2 has
  // started, it finds generation_ at 2 and is dropped.
  const quint64 generation = ++generation_;
  status_ = Status::Loading;
  title_.clear();
  Q_EMIT resolutionChanged();
  // A QCoro task starts at once and keeps running after its handle is destroyed, so nothing has to
  // hold it.
  QCoro::Task<void> resolving = resolve(generation, kind_, entityId_);
}

ResolvedEntity::Load ResolvedEntity::loadFromRouter() const {
  // The resolver is taken from the router when the page loads, so it is always the current account's.
  std::shared_ptr<RouteEntityResolver> resolver = router_ ? router_->resolver() : nullptr;
  return [resolver](QString kind, QString id) -> QCoro::Task<Result<QString>> {
    if (!resolver)
      co_return fail(Failure{FailureKind::Database, u"No account is open"_s});
    if (kind == u"activity"_s) {
      auto reading = resolver->getActivity(id);
      Result<Activity> found = co_await reading;
      if (!found)
        co_return fail(found.error());
      co_return found->title;
    }
    if (kind == u"tag"_s) {
      auto reading = resolver->getTag(id);
      Result<Tag> found = co_await reading;
      if (!found)
        co_return fail(found.error());
      co_return found->name;
    }
    if (kind == u"knowledge"_s) {
      auto reading = resolver->getKnowledgeItem(id);
      Result<KnowledgeItem> found = co_await reading;
      if (!found)
        co_return fail(found.error());
      co_return found->title;
    }
    co_return fail(NotFoundFailure(u"No record kind "_s + kind));
  };
}

QCoro::Task<void> ResolvedEntity::resolve(quint64 generation, QString kind, QString id) {
  const LifetimeGuard alive = lifetime_.guard();
  // This copy must live across the await: the coroutine from loadFromRouter() reads its captured
  // resolver out of the function object, and setLoad() may replace load_ meanwhile.
  const Load load = load_ ? load_ : loadFromRouter();
  Result<QString> outcome = fail(Failure{FailureKind::Database, QString()});
  try {
    auto loading = load(kind, id);
    outcome = co_await loading;
  } catch (...) {
    // A load that fails by throwing ends on the error page like any other failure.
    outcome = fail(Failure{FailureKind::Database, u"The load failed"_s});
  }
  // `alive` is tested first because generation_ may not be read once the object is gone.
  if (!alive || generation != generation_)
    co_return;
  if (outcome) {
    status_ = Status::Found;
    title_ = *outcome;
  } else {
    status_ = outcome.error().kind == FailureKind::NotFound ? Status::NotFound : Status::Failed;
  }
  Q_EMIT resolutionChanged();
}

}  // namespace quelta

#include "moc_resolved_entity.cpp"
