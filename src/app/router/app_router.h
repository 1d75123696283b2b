#pragma once

#include "core/async/lifetime.h"
#include "core/logging/logger.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

class RouteEntityResolver;

// What the router asks of the account at the moment it routes.
struct RouteProbes {
  std::function<QCoro::Task<bool>()> isAuthenticated;
  std::function<QCoro::Task<bool>()> isGuestMode;
  std::function<QCoro::Task<bool>()> needsWelcome;
  std::function<std::shared_ptr<RouteEntityResolver>()> resolver;
};

// One application path: its pattern (":id" is a segment of any text), its name and what it shows.
struct RoutePath {
  QString pattern;
  QString name;
  QString title;
  QString titleRu;
};

struct RouteMatch {
  QString location;
  QString name;
  QVariantMap params;
};

// The application's router: twelve paths, one redirect run before every navigation (and again on its
// target, at most kRedirectLimit times in a row) and the argument object a navigation may carry. The
// view draws what it names; the router itself holds no pages.
class AppRouter final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The account scope makes the router")
  Q_PROPERTY(QString location READ location NOTIFY navigated)
  Q_PROPERTY(QString routeName READ routeName NOTIFY navigated)
  Q_PROPERTY(QVariantMap params READ params NOTIFY navigated)
  Q_PROPERTY(QVariantMap pageArgs READ pageArgs NOTIFY navigated)
  Q_PROPERTY(int navigations READ navigations NOTIFY navigated)

 public:
  static constexpr int kRedirectLimit = 5;
  static inline const QString kInitialLocation = QStringLiteral("/");

  explicit AppRouter(RouteProbes probes, QObject* parent = nullptr);
  ~AppRouter() override;

  // In the order they are matched.
  static const QList<RoutePath>& paths();
  // The location is the path without its query; none when no path matches.
  static std::optional<RouteMatch> match(const QString& path);
  // Where to go instead of `location`, or none to stay.
  static QCoro::Task<std::optional<QString>> redirectFor(std::function<QCoro::Task<bool>()> isAuthenticated,
                                                         std::function<QCoro::Task<bool>()> isGuestMode,
                                                         QString location,
                                                         std::function<QCoro::Task<bool>()> needsWelcome);
  // The values a page reads from the navigation's extra object: a route reads only an object of its
  // own argument type and ignores any other.
  static QVariantMap pageArgumentsFor(const QString& routeName, const QVariant& extra);

  // Goes to `path` after the redirects. False when a newer navigation overtook this one, the redirect
  // limit was passed, or the router was disposed meanwhile.
  QCoro::Task<bool> navigate(QString path, QVariant extra = {});
  Q_INVOKABLE void go(const QString& path, const QVariant& extra = {});
  Q_INVOKABLE static QVariant newActivityArgs(const QDateTime& initialDueDate);
  Q_INVOKABLE static QVariant statisticsArgs(const QDateTime& initialDay);
  Q_INVOKABLE static QString titleOf(const QString& routeName, bool russian);

  std::shared_ptr<RouteEntityResolver> resolver() const;
  // After an account switch: nothing more is routed.
  void dispose();
  bool isDisposed() const { return disposed_; }

  const QString& location() const { return location_; }
  const QString& routeName() const { return name_; }
  const QVariantMap& params() const { return params_; }
  const QVariantMap& pageArgs() const { return pageArgs_; }
  int navigations() const { return navigations_; }

 Q_SIGNALS:
  void navigated();
  void navigationFailed(const QString& reason);

 private:
  RouteProbes probes_;
  QString location_;
  QString name_;
  QVariantMap params_;
  QVariantMap pageArgs_;
  int navigations_ = 0;
  quint64 generation_ = 0;
  bool disposed_ = false;
  Logger log_{QStringLiteral("AppRouter")};
  Lifetime lifetime_;
};

}  // namespace quelta
