/*
 * Turns a path into a route name, parameters and page arguments, and publishes them together
 * through navigated(). navigate() matches the path, asks the account's probes whether to go
 * elsewhere, and repeats with the new target until no redirect is left. The probes are
 * asynchronous, so several navigations can be under way at once; a generation number lets only the
 * newest one change the router's state. Matching, redirect rules and page arguments are static
 * functions that depend on their arguments and the fixed route table alone.
 */
#include "app/router/app_router.h"

#include "app/router/route_arguments.h"
#include "app/router/route_entity_resolver.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace quelta {

AppRouter::AppRouter(RouteProbes probes, QObject* parent) : QObject(parent), probes_(std::move(probes)) {}

AppRouter::~AppRouter() = default;

const QList<RoutePath>& AppRouter::paths() {
  // The first match wins, so a literal path must stand before a pattern of the same length. With
  // "/activities/:id" ahead of "/activities/new", the latter would open an activity whose id is
  // "new".
  static const QList<RoutePath> table = {
      {u"/"_s, u"main"_s, u"Main page"_s, u"Главная"_s},
      {u"/activities/new"_s, u"new-activity"_s, u"New activity"_s, u"Новая активность"_s},
      {u"/activities/:id"_s, u"activity-detail"_s, u"Activity"_s, u"Активность"_s},
      {u"/tags/:id"_s, u"tag-detail"_s, u"Tag"_s, u"Тег"_s},
      {u"/knowledge/new"_s, u"new-knowledge"_s, u"New page"_s, u"Новая страница"_s},
      {u"/knowledge/:id"_s, u"knowledge-editor"_s, u"Knowledge page"_s, u"Страница знаний"_s},
      {u"/settings"_s, u"settings"_s, u"Settings"_s, u"Настройки"_s},
      {u"/statistics"_s, u"statistics"_s, u"Statistics"_s, u"Статистика"_s},
      {u"/welcome"_s, u"welcome"_s, u"Welcome"_s, u"Добро пожаловать"_s},
      {u"/login"_s, u"login"_s, u"Sign in"_s, u"Вход"_s},
      {u"/register"_s, u"register"_s, u"Registration"_s, u"Регистрация"_s},
      {u"/sync-settings"_s, u"sync-settings"_s, u"Sync settings"_s, u"Настройки синхронизации"_s},
  };
  return table;
}

// Compares segment by segment. "/tags/a%2Fb/?x=1" loses its query and trailing slash, splits into
// "", "tags" and "a%2Fb", and fits "/tags/:id" with id "a/b". Decoding comes after the split, so
// an encoded slash does not add a segment; the returned location stays encoded.
std::optional<RouteMatch> AppRouter::match(const QString& path) {
  QString location = path.section(u'?', 0, 0).section(u'#', 0, 0);
  // The size test keeps the root path "/" from becoming empty.
  if (location.size() > 1 && location.endsWith(u'/'))
    location.chop(1);
  const QStringList segments = location.split(u'/');
  for (const RoutePath& route : paths()) {
    const QStringList pattern = route.pattern.split(u'/');
    if (pattern.size() != segments.size())
      continue;
    // Fresh for each route, so a pattern that fails halfway leaves no parameters behind.
    QVariantMap params;
    bool matches = true;
    for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
      if (pattern[i].startsWith(u':')) {
        // Ids travel percent-encoded; an empty one names nothing.
        const QString value = QUrl::fromPercentEncoding(segments[i].toUtf8());
        matches = !value.isEmpty();
        params.insert(pattern[i].mid(1), value);
      } else {
        matches = pattern[i] == segments[i];
      }
    }
    if (matches)
      return RouteMatch{location, route.name, params};
  }
  return std::nullopt;
}

// Rules run in order: without a session everything but the open paths leads to login; a signed-in
// account is sent off login and registration, while a guest may stay there to sign in; then the
// welcome page is forced or left. A signed-in account that still needs the welcome page and asks
// for "/login" goes to "/" in one round and to "/welcome" in the next.
QCoro::Task<std::optional<QString>> AppRouter::redirectFor(std::function<QCoro::Task<bool>()> isAuthenticated,
                                                           std::function<QCoro::Task<bool>()> isGuestMode,
                                                           QString location,
                                                           std::function<QCoro::Task<bool>()> needsWelcome) {
  const bool open = location == u"/login"_s || location == u"/register"_s || location == u"/sync-settings"_s;
  auto askingAuth = isAuthenticated();
  const bool signedIn = co_await askingAuth;
  auto askingGuest = isGuestMode();
  const bool guest = co_await askingGuest;
  const bool authenticated = signedIn || guest;
  if (!authenticated && !open)
    co_return u"/login"_s;
  if (authenticated && !guest && (location == u"/login"_s || location == u"/register"_s))
    co_return u"/"_s;
  if (authenticated) {
    auto askingWelcome = needsWelcome();
    const bool welcome = co_await askingWelcome;
    if (welcome && location != u"/welcome"_s)
      co_return u"/welcome"_s;
    if (!welcome && location == u"/welcome"_s)
      co_return u"/"_s;
  }
  co_return std::nullopt;
}

// For the two routes that take a date the key is present even without one, holding a null QVariant
// when the extra is of another type or its date is invalid.
QVariantMap AppRouter::pageArgumentsFor(const QString& routeName, const QVariant& extra) {
  QVariantMap args;
  if (routeName == u"new-activity"_s) {
    QDateTime due;
    if (extra.metaType() == QMetaType::fromType<NewActivityRouteArgs>())
      due = extra.value<NewActivityRouteArgs>().initialDueDate;
    args.insert(u"initialDueDate"_s, due.isValid() ? QVariant(due) : QVariant());
  } else if (routeName == u"statistics"_s) {
    QDateTime day;
    if (extra.metaType() == QMetaType::fromType<StatisticsRouteArgs>())
      day = extra.value<StatisticsRouteArgs>().initialDay;
    args.insert(u"initialDay"_s, day.isValid() ? QVariant(day) : QVariant());
  }
  return args;
}

QCoro::Task<bool> AppRouter::navigate(QString path, QVariant extra) {
  const LifetimeGuard alive = lifetime_.guard();
  if (disposed_)
    co_return false;
  // Marks this call as the newest. If go("/settings") takes 1 and go("/tags/7") takes 2 while the
  // first still waits on a probe, the first resumes, finds 1 != 2 and returns false without
  // changing anything.
  const quint64 generation = ++generation_;
  // The probes are copied: the coroutine must not read this object once it is gone.
  const RouteProbes probes = probes_;
  QString target = path;
  for (int redirects = 0;; ++redirects) {
    const std::optional<RouteMatch> matched = match(target);
    // An unknown path still goes through the redirects, so without a session it leads to login and
    // not to the not-found page.
    const QString location = matched ? matched->location : target.section(u'?', 0, 0);
    auto asking = redirectFor(probes.isAuthenticated, probes.isGuestMode, location, probes.needsWelcome);
    std::optional<QString> redirect;
    try {
      redirect = co_await asking;
    } catch (const std::exception& error) {
      // Navigations are started and left (`go`): a probe that fails must say so, not end the
      // navigation without a word.
      if (!alive || disposed_ || generation != generation_)
        co_return false;
      log_.error(u"Navigation to "_s + location + u" failed: "_s + QString::fromUtf8(error.what()));
      Q_EMIT navigationFailed(u"Navigation failed"_s);
      co_return false;
    }
    // `alive` has to come first: the other two conditions read members, which are gone if the
    // router was destroyed during the wait.
    if (!alive || disposed_ || generation != generation_)
      co_return false;
    if (!redirect)
      break;
    // With a limit of 5, five redirects are followed and a sixth ends the navigation. The current
    // location stays as it was, since the members are written only after the loop.
    if (redirects == kRedirectLimit) {
      log_.error(u"Too many redirects from "_s + path);
      Q_EMIT navigationFailed(u"Too many redirects"_s);
      co_return false;
    }
    target = *redirect;
  }
  // Nothing suspends from here on, so listeners of navigated() see all the values of one
  // navigation. An unmatched path also counts as a navigation: its name is empty, for which
  // titleOf() gives the not-found title.
  const std::optional<RouteMatch> matched = match(target);
  location_ = matched ? matched->location : target.section(u'?', 0, 0);
  name_ = matched ? matched->name : QString();
  params_ = matched ? matched->params : QVariantMap();
  // Uses the name of the final route, so an extra meant for the requested page is ignored after a
  // redirect to login.
  pageArgs_ = pageArgumentsFor(name_, extra);
  ++navigations_;
  Q_EMIT navigated();
  co_return true;
}

void AppRouter::go(const QString& path, const QVariant& extra) {
  // The dropped task keeps running; its result is lost, and failures reach the view through
  // navigationFailed().
  QCoro::Task<bool> going = navigate(path, extra);
}

QVariant AppRouter::newActivityArgs(const QDateTime& initialDueDate) {
  return QVariant::fromValue(NewActivityRouteArgs{initialDueDate});
}

QVariant AppRouter::statisticsArgs(const QDateTime& initialDay) {
  return QVariant::fromValue(StatisticsRouteArgs{initialDay});
}

QString AppRouter::titleOf(const QString& routeName, bool russian) {
  for (const RoutePath& route : paths()) {
    if (route.name == routeName)
      return russian ? route.titleRu : route.title;
  }
  return russian ? u"Страница не найдена"_s : u"Page not found"_s;
}

std::shared_ptr<RouteEntityResolver> AppRouter::resolver() const {
  return disposed_ || !probes_.resolver ? nullptr : probes_.resolver();
}

void AppRouter::dispose() {
  disposed_ = true;
  // Navigations still waiting on a probe now fail their check when they resume. The last location
  // and page values stay readable.
  ++generation_;
}

}  // namespace quelta

#include "moc_app_router.cpp"
