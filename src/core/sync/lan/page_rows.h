#pragma once

#include "core/sync/shared/server_data_applier.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quelta {

// A data page ("sync_full" or "sync_update") cut into its rows without building its value: each row stays
// text until the applier reads it. Workspaces come in the order of their ids' bytes, the order a parsed
// page's members have.
struct PageRows {
  std::vector<std::pair<std::string, ServerDataApplier::TextRows>> workspaces;
};

// Cuts a decrypted frame into rows when it is a data page of the usual shape and the whole text is JSON
// that parses to the same rows: {"t":…,"d":{"ws":{id:{kind:[rows…]}}}}. Anything else, from a key written
// with escapes or a repeated key to a fault anywhere in the text, gives none, and the frame is parsed
// whole as before, so what is taken or refused does not change.
std::optional<PageRows> splitPageRows(std::shared_ptr<const QByteArray> text);

}  // namespace quelta
