#pragma once

#include "core/sync/shared/server_data_applier.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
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

// Rows one page may hold, over all its workspaces and kinds. The sender fills a page with up to 1 MiB of row
// text (`LanSyncOptions::pageBytes`) and the shortest row it writes, a tag with an empty id and name, takes
// 112 bytes, so a real page holds fewer than 10,000 rows; this many would be a whole megabyte of
// 16-byte rows. A page of more is no sender's of ours and is skipped before its rows are listed.
inline constexpr std::size_t kMaxPageRows = 64 * 1024;

enum class PageRowsRefusal {
  otherShape,   // not a data page of the usual shape: left to the whole parse
  tooManyRows,  // more than kMaxPageRows rows: skipped, counted no further
};

// Cuts a decrypted frame into rows when it is a data page of the usual shape and the whole text is JSON
// that parses to the same rows: {"t":…,"d":{"ws":{id:{kind:[rows…]}}}}. Anything else, from a key written
// with escapes or a repeated key to a fault anywhere in the text, is `otherShape`, and the frame is parsed
// whole as before, so what is taken or refused does not change. The scan stops at the first row past
// kMaxPageRows.
std::expected<PageRows, PageRowsRefusal> splitPageRows(std::shared_ptr<const QByteArray> text);

// Whether a page's parsed "d" holds more than kMaxPageRows rows of the kinds a page carries.
bool holdsTooManyRows(const nlohmann::json& data);

}  // namespace quelta
