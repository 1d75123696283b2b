#pragma once

#include "route_table.h"

namespace quelta::cloud {

class CloudServer;

// The test-only API under "/__control/" (never recorded, never faulted):
//   POST /__control/answer  {"path", "status", "count"?, "body"?}  the next requests of the path get this
//                           status and body (default {"message": "Scripted failure"})
//   POST /__control/delay   {"path", "ms", "count"?}   the route answers that much later
//   POST /__control/hold    {"path", "ms", "count"?}   the route runs now, its answer leaves that much later
//   POST /__control/drop    {"path", "count"?}         the connection is closed without an answer
//   POST /__control/expire-access-tokens               every access token issued so far stops working
//   GET  /__control/requests                           {"requests": [{"method", "path", "authorization",
//                                                      "deviceId"}]} in arrival order
//   POST /__control/reset                              forgets users, sessions, faults and requests
RouteTable controlRoutes(CloudServer& server);

}  // namespace quelta::cloud
