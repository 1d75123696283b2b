/*
 * Keeps the window placement and the open tabs as JSON text in the database's meta table, with a
 * copy in memory for readers. load() fetches both texts, decodes them and fills the copies; the
 * save methods set the copy first and then write. The toMap() and fromMap() pairs define the
 * stored form, and the small readers above them turn absent or mistyped fields into "none", so
 * damaged text costs only the parts it touches.
 */
#include "app/shell/desktop_session_store.h"

#include "core/database/app_database.h"

#include <algorithm>
#include <cmath>

namespace quelta {

namespace {

using Json = nlohmann::json;

std::optional<Json> decode(const std::optional<QString>& text) {
  if (!text)
    return std::nullopt;
  // With exceptions turned off, a syntax error gives a discarded value instead of throwing. Valid
  // JSON that is no object, such as "[1]", is refused as well, so callers can look up keys
  // directly.
  Json value = Json::parse(text->toStdString(), nullptr, false);
  if (value.is_discarded() || !value.is_object())
    return std::nullopt;
  return value;
}

// Missing and null read as none; another type too, so one odd field never fails a whole read.
std::optional<double> numberAt(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number())
    return std::nullopt;
  return it->get<double>();
}

// Only a JSON true counts: a stored 1 or "true" reads as false.
bool flagAt(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

std::optional<QString> textAt(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Missing, null or not an array reads as empty.
const Json& arrayAt(const Json& map, const char* key) {
  // The function returns a reference, so the fallback has to be static to outlive the call.
  // Otherwise the result points into `map`, which must stay alive while the array is read.
  static const Json empty = Json::array();
  const auto it = map.find(key);
  return it != map.end() && it->is_array() ? *it : empty;
}

// An unknown value is written as null rather than left out, and numberAt() reads that null back as
// none.
nlohmann::ordered_json optionalNumber(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json WindowPlacement::toMap() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["x"] = optionalNumber(x);
  map["y"] = optionalNumber(y);
  map["width"] = width;
  map["height"] = height;
  map["maximized"] = maximized;
  map["fullscreen"] = fullscreen;
  return map;
}

std::optional<WindowPlacement> WindowPlacement::fromMap(const nlohmann::json& map) {
  if (!map.is_object())
    return std::nullopt;
  const std::optional<double> width = numberAt(map, "width");
  const std::optional<double> height = numberAt(map, "height");
  // The size has no "unknown" state, so without both numbers the whole placement is dropped, while
  // a missing position or flag is tolerated.
  if (!width || !height)
    return std::nullopt;
  WindowPlacement placement;
  placement.x = numberAt(map, "x");
  placement.y = numberAt(map, "y");
  placement.width = *width;
  placement.height = *height;
  placement.maximized = flagAt(map, "maximized");
  placement.fullscreen = flagAt(map, "fullscreen");
  return placement;
}

nlohmann::ordered_json OpenRecord::toMap() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["kind"] = kind.toStdString();
  map["id"] = id.toStdString();
  return map;
}

std::optional<OpenRecord> OpenRecord::fromMap(const nlohmann::json& map) {
  const std::optional<QString> kind = textAt(map, "kind");
  const std::optional<QString> id = textAt(map, "id");
  if (!kind || !id)
    return std::nullopt;
  return OpenRecord{*kind, *id};
}

nlohmann::ordered_json TabSessionEntry::toMap() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["destination"] = destination.toStdString();
  nlohmann::ordered_json stack = nlohmann::ordered_json::array();
  for (const OpenRecord& record : openStack)
    stack.push_back(record.toMap());
  map["openStack"] = stack;
  return map;
}

std::optional<TabSessionEntry> TabSessionEntry::fromMap(const nlohmann::json& map) {
  std::optional<QString> destination = textAt(map, "destination");
  if (!destination)
    return std::nullopt;
  TabSessionEntry entry{*destination, {}};
  for (const Json& element : arrayAt(map, "openStack")) {
    if (!element.is_object())
      continue;
    // A record without a text kind and id is skipped, and the others keep their order. The entry
    // itself survives even with an empty stack.
    if (std::optional<OpenRecord> record = OpenRecord::fromMap(element))
      entry.openStack.append(*record);
  }
  return entry;
}

nlohmann::ordered_json TabSession::toMap() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const TabSessionEntry& entry : tabs)
    entries.push_back(entry.toMap());
  map["tabs"] = entries;
  map["activeIndex"] = activeIndex;
  return map;
}

std::optional<TabSession> TabSession::fromMap(const nlohmann::json& map) {
  if (!map.is_object())
    return std::nullopt;
  TabSession session;
  for (const Json& element : arrayAt(map, "tabs")) {
    if (!element.is_object())
      continue;
    if (std::optional<TabSessionEntry> entry = TabSessionEntry::fromMap(element))
      session.tabs.append(*entry);
  }
  // Returning here also keeps `last` below from becoming -1, which would give std::clamp an upper
  // bound under its lower one.
  if (session.tabs.isEmpty())
    return std::nullopt;
  // The index is limited to the tabs that were kept. With two tabs `last` is 1, so a stored 2.7 is
  // truncated to 2 and clamped to 1, -3 becomes 0, and a missing index is 0.
  const double index = numberAt(map, "activeIndex").value_or(0);
  const double last = static_cast<double>(session.tabs.size() - 1);
  // Clamped as a real first: a huge or non-finite stored number must not overflow the cast.
  session.activeIndex = std::isfinite(index) ? static_cast<int>(std::clamp(std::trunc(index), 0.0, last)) : 0;
  return session;
}

DesktopSessionStore::DesktopSessionStore(AppDatabase& database, QObject* parent)
    : QObject(parent), database_(database) {}

QCoro::Task<Result<void>> DesktopSessionStore::load() {
  // The store can be destroyed during either await, so the guard is checked after each one before
  // a member is used again.
  const LifetimeGuard guard = lifetime_.guard();
  auto readWindow = database_.getMeta(kWindowKey);
  const Result<std::optional<QString>> window = co_await readWindow;
  if (!window)
    co_return fail(window.error());
  if (!guard)
    co_return Result<void>();
  auto readTabs = database_.getMeta(kTabsKey);
  const Result<std::optional<QString>> tabs = co_await readTabs;
  if (!tabs)
    co_return fail(tabs.error());
  if (!guard)
    co_return Result<void>();  // the store went with its account: nothing to fill
  // Both reads have succeeded by now, so a failed read leaves the two in-memory values as they
  // were. Text that can't be decoded is no failure: it just clears its value.
  const std::optional<Json> windowMap = decode(*window);
  windowPlacement_ = windowMap ? WindowPlacement::fromMap(*windowMap) : std::nullopt;
  const std::optional<Json> tabsMap = decode(*tabs);
  tabSession_ = tabsMap ? TabSession::fromMap(*tabsMap) : std::nullopt;
  co_return Result<void>();
}

QCoro::Task<Result<void>> DesktopSessionStore::saveWindowPlacement(WindowPlacement placement) {
  // Set before the write starts and not rolled back, so memory keeps the new placement even when
  // the write fails.
  windowPlacement_ = placement;
  auto write = database_.setMeta(kWindowKey, QString::fromStdString(placement.toMap().dump()));
  co_return co_await write;
}

QCoro::Task<Result<void>> DesktopSessionStore::saveTabSession(TabSession session) {
  tabSession_ = session;
  auto write = database_.setMeta(kTabsKey, QString::fromStdString(session.toMap().dump()));
  // No member is used after this await, so a save needs no lifetime guard.
  co_return co_await write;
}

}  // namespace quelta

#include "moc_desktop_session_store.cpp"
