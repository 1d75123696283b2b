#pragma once

#include "app/router/app_router.h"
#include "core/async/lifetime.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace quelta {

// The record a path names by id, loaded for its page: loading, then found, not found (missing, deleted
// or of another workspace) or failed; retry() loads again. A new id loads again, and a late answer for
// an earlier id is dropped.
class ResolvedEntity : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(AppRouter* router READ router WRITE setRouter NOTIFY routerChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(QString entityId READ entityId WRITE setEntityId NOTIFY entityIdChanged)
  Q_PROPERTY(Status status READ status NOTIFY resolutionChanged)
  Q_PROPERTY(QString title READ title NOTIFY resolutionChanged)

 public:
  enum class Status { Loading, Found, NotFound, Failed };
  Q_ENUM(Status)

  // Gives the record's title, or the failure.
  using Load = std::function<QCoro::Task<Result<QString>>(QString kind, QString id)>;

  explicit ResolvedEntity(QObject* parent = nullptr);
  ~ResolvedEntity() override;

  // Replaces the router's resolver (tests choose their own).
  void setLoad(Load load);

  AppRouter* router() const { return router_; }
  void setRouter(AppRouter* router);
  const QString& kind() const { return kind_; }
  void setKind(const QString& kind);
  const QString& entityId() const { return entityId_; }
  void setEntityId(const QString& id);
  Status status() const { return status_; }
  const QString& title() const { return title_; }

  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void routerChanged();
  void kindChanged();
  void entityIdChanged();
  void resolutionChanged();

 private:
  void start();
  QCoro::Task<void> resolve(quint64 generation, QString kind, QString id);
  Load loadFromRouter() const;

  QPointer<AppRouter> router_;
  QString kind_;
  QString entityId_;
  Load load_;
  Status status_ = Status::Loading;
  QString title_;
  quint64 generation_ = 0;
  Lifetime lifetime_;
};

}  // namespace quelta
