#pragma once

#include "memory_store.h"
#include "route_table.h"

namespace quelta::cloud {

// POST /sync/all: one exchange of a workspace's synchronised rows. The pushed "changes" are accepted when
// they were made on the row's current version (or the row is new, or the push deletes it); a push made on
// an older version is a conflict, reported with the service's row, which the answer's "data" carries. The
// answer's "data" holds every row changed after the request's cursor, accepted pushes included (so the
// client learns their versions); the cursor is opaque text. Other devices hear of accepted changes
// through a "sync_required" notice on the realtime channel.
RouteTable syncRoutes(MemoryStore& store);

}  // namespace quelta::cloud
