#include "sync_routes.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <vector>

namespace quelta::cloud {
namespace {

struct Kind {
  const char* array;  // the payload's member
  const char* type;   // the conflict's "type"
};

constexpr std::array<Kind, 4> kKinds{{{"tags", "tag"},
                                      {"activities", "activity"},
                                      {"knowledge", "knowledge"},
                                      {"activity_exceptions", "activity_exception"}}};

// The pushed row's own version: none, zero or a number.
qint64 versionOf(const Json& object) {
  const auto it = object.find("version");
  return it != object.end() && it->is_number() ? it->get<qint64>() : 0;
}

Json withoutVersion(Json object) {
  object.erase("version");
  return object;
}

std::optional<qint64> sequenceOfCursor(const Json& body) {
  const auto it = body.find("cursor");
  if (it == body.end() || !it->is_string())
    return std::nullopt;
  const QString text = QString::fromStdString(it->get<std::string>());
  if (!text.startsWith(QLatin1String("seq-")))
    return std::nullopt;
  bool ok = false;
  const qint64 sequence = text.mid(4).toLongLong(&ok);
  return ok ? std::optional<qint64>(sequence) : std::nullopt;
}

}  // namespace

RouteTable syncRoutes(MemoryStore& store) {
  RouteTable table(QStringLiteral("/api/v1/sync"));

  table.addForUser("POST", QStringLiteral("/all"), [&store](Call& call) {
    const auto workspaceId = call.text("workspaceId");
    if (!workspaceId || workspaceId->isEmpty())
      return Reply::error(400, QStringLiteral("\"workspaceId\" is required"));
    if (!store.isMember || !store.isMember(call.userId, *workspaceId))
      return Reply::error(403, QStringLiteral("Not a member of this workspace"));
    const Json changes = call.json.value("changes", Json::object());
    if (!changes.is_object())
      return Reply::error(400, QStringLiteral("\"changes\" must be an object"));

    SyncSpace& space = store.syncSpaces[*workspaceId];
    Json conflicts = Json::array();
    QSet<QString> conflictRows;
    bool accepted = false;
    for (const Kind& kind : kKinds) {
      const auto pushed = changes.find(kind.array);
      if (pushed == changes.end())
        continue;
      if (!pushed->is_array())
        return Reply::error(400, QStringLiteral("A kind of \"changes\" must be an array"));
      for (const Json& object : *pushed) {
        if (!object.is_object() || !object.contains("id") || !object["id"].is_string())
          return Reply::error(400, QStringLiteral("Every pushed row needs an \"id\""));
        const QString key = QString::fromLatin1(kind.array) + QLatin1Char('/') +
                            QString::fromStdString(object["id"].get<std::string>());
        auto it = space.rows.find(key);
        const bool deletes = object.value("is_deleted", false) == true;
        if (it != space.rows.end()) {
          // The same content sent again (an answer that was lost on the way) changes nothing.
          if (withoutVersion(it->object) == withoutVersion(object))
            continue;
          if (versionOf(object) != it->version && !deletes) {
            conflicts.push_back({{"type", kind.type},
                                 {"id", object["id"]},
                                 {"reason", "version_mismatch"},
                                 {"local", object},
                                 {"server", it->object}});
            conflictRows.insert(key);
            continue;
          }
        }
        const qint64 version = it != space.rows.end() ? it->version + 1 : 1;
        Json stored = object;
        stored["version"] = version;
        space.rows.insert(key, SyncedRow{std::move(stored), version, ++space.sequence});
        accepted = true;
      }
    }

    // Every row changed after the cursor, oldest change first, and the rows in conflict whatever their age.
    const std::optional<qint64> since = sequenceOfCursor(call.json);
    std::vector<std::pair<qint64, QString>> due;
    for (auto it = space.rows.cbegin(); it != space.rows.cend(); ++it) {
      if (!since || it->sequence > *since || conflictRows.contains(it.key()))
        due.emplace_back(it->sequence, it.key());
    }
    std::sort(due.begin(), due.end());
    Json data = Json::object();
    for (const auto& [sequence, key] : due) {
      const std::string array = key.section(QLatin1Char('/'), 0, 0).toStdString();
      if (!data.contains(array))
        data[array] = Json::array();
      data[array].push_back(space.rows.value(key).object);
    }

    if (accepted && store.broadcast) {
      store.broadcast({{"type", "sync_required"},
                       {"deviceId", call.json.value("deviceId", Json())},
                       {"workspaceId", workspaceId->toStdString()}});
    }
    return Reply{
        200, Json{{"data", std::move(data)},
                  {"conflicts", std::move(conflicts)},
                  {"serverTime", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
                  {"cursor", "seq-" + std::to_string(space.sequence)}}};
  });

  return table;
}

}  // namespace quelta::cloud
