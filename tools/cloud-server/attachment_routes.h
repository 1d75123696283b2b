#pragma once

#include "memory_store.h"
#include "route_table.h"

namespace quelta::cloud {

// "/workspaces/:id/attachments": check, presign, confirm and download of a workspace's images, and the
// object storage those hand out addresses of, under "/storage" on the same port. Storage addresses are
// signed (the signature in their query) and refuse any request that carries an "Authorization" or
// "X-Device-ID" header: the bearer token must never reach object storage.
QList<RouteTable> attachmentRoutes(MemoryStore& store);

}  // namespace quelta::cloud
