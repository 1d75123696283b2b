#pragma once

#include "core/api/cloud_origin.h"
#include "core/api/http_client.h"

#include <memory>

namespace quelta {

class AuthService;

// The one configured client of the cloud service's REST API: "<origin>/api/v1", JSON in and out, the
// bearer token and the device id on every call, one shared token renewal and a single repeat on 401,
// and an error line for every failed call.
class ApiClient {
 public:
  struct Timeouts {
    std::chrono::milliseconds connect{30000};
    std::chrono::milliseconds send{30000};
    std::chrono::milliseconds receive{30000};
    std::chrono::milliseconds total{120000};
  };

  // The four calls whose 401 means "refused", never "renew the token and try again".
  static bool isExemptFromRenewal(const QString& path);

  ApiClient(std::shared_ptr<AuthService> auth, const CloudOrigin& origin, Timeouts timeouts);
  ApiClient(std::shared_ptr<AuthService> auth, const CloudOrigin& origin)
      : ApiClient(std::move(auth), origin, Timeouts{}) {}

  // Handed to the services that call the cloud service (and attached to the AuthService by the wiring).
  const std::shared_ptr<HttpClient>& client() const { return client_; }

 private:
  // Held for the account scope; the hooks only refer to it, so a call in flight never keeps it.
  std::shared_ptr<AuthService> auth_;
  std::shared_ptr<HttpClient> client_;
};

}  // namespace quelta
