#pragma once

#include "memory_store.h"
#include "route_table.h"

namespace quelta::cloud {

// "/workspaces" with its members and invites, and "/invites" for the invites addressed to the caller.
// Every user gets a personal workspace on first use. Workspaces live with the routes and go with their
// owner's account: a reset that forgets the users forgets their workspaces too.
QList<RouteTable> workspaceRoutes(MemoryStore& store);

}  // namespace quelta::cloud
