#pragma once

#include "fault_plan.h"
#include "memory_store.h"
#include "route_table.h"

#include <QAbstractHttpServer>
#include <QList>

namespace quelta::cloud {

// What the service saw of one request; the control API hands these to tests.
struct SeenRequest {
  QByteArray method;
  QString path;
  QByteArray authorization;  // the header as sent; empty when absent
  QByteArray deviceId;       // "X-Device-ID"; empty when absent
};

// The local cloud service: the REST areas under "/api/v1", each one route table over the shared
// in-memory store, and the control API under "/__control/" through which tests script faults.
class CloudServer final : public QAbstractHttpServer {
 public:
  explicit CloudServer(qint64 accessTokenLifetimeMs, QObject* parent = nullptr);

  MemoryStore& store() { return store_; }
  FaultPlan& faults() { return faults_; }
  const QList<SeenRequest>& seen() const { return seen_; }
  void forgetSeen() { seen_.clear(); }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  Reply dispatch(Call& call);

  MemoryStore store_;
  FaultPlan faults_;
  QList<SeenRequest> seen_;
  QList<RouteTable> areas_;
  RouteTable control_;
};

}  // namespace quelta::cloud
