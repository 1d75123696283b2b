#include "sync_routes.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <map>
#include <string>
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

// Whether two rows hold the same content, whatever their versions; neither is copied.
bool sameApartFromVersion(const Json& a, const Json& b) {
  std::size_t compared = 0;
  for (auto it = a.begin(); it != a.end(); ++it) {
    if (it.key() == "version")
      continue;
    const auto other = b.find(it.key());
    if (other == b.end() || *other != *it)
      return false;
    ++compared;
  }
  return compared == b.size() - (b.contains("version") ? 1 : 0);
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
    // The pushed rows are moved into the store, not copied: the request is not read again.
    Json noChanges = Json::object();
    const auto found = call.json.is_object() ? call.json.find("changes") : call.json.end();
    Json& changes = found != call.json.end() ? *found : noChanges;
    if (!changes.is_object())
      return Reply::error(400, QStringLiteral("\"changes\" must be an object"));

    SyncSpace& space = store.syncSpaces[*workspaceId];
    Json conflicts = Json::array();
    // Rows answered whatever the cursor: those in conflict, and those sent again with the stored content.
    QSet<QString> answeredRows;
    bool accepted = false;
    for (const Kind& kind : kKinds) {
      const auto pushed = changes.find(kind.array);
      if (pushed == changes.end())
        continue;
      if (!pushed->is_array())
        return Reply::error(400, QStringLiteral("A kind of \"changes\" must be an array"));
      for (Json& object : *pushed) {
        if (!object.is_object() || !object.contains("id") || !object["id"].is_string())
          return Reply::error(400, QStringLiteral("Every pushed row needs an \"id\""));
        const QString key = QString::fromLatin1(kind.array) + QLatin1Char('/') +
                            QString::fromStdString(object["id"].get<std::string>());
        auto it = space.rows.find(key);
        const bool deletes = object.value("is_deleted", false) == true;
        if (it != space.rows.end()) {
          // The same content sent again (an answer lost on the way, or a push that crossed the answer to
          // its own write) changes nothing, and is answered with the stored row as its first acceptance
          // was: the pusher learns the row's version even when its cursor has already passed it.
          if (sameApartFromVersion(it->object, object)) {
            answeredRows.insert(key);
            continue;
          }
          if (versionOf(object) != it->version && !deletes) {
            conflicts.push_back({{"type", kind.type},
                                 {"id", object["id"]},
                                 {"reason", "version_mismatch"},
                                 {"local", object},
                                 {"server", it->object}});
            answeredRows.insert(key);
            continue;
          }
        }
        const qint64 version = it != space.rows.end() ? it->version + 1 : 1;
        Json stored = std::move(object);
        stored["version"] = version;
        std::string text = stored.dump();
        space.rows.insert(key, SyncedRow{std::move(stored), version, ++space.sequence, std::move(text)});
        accepted = true;
      }
    }

    // Every row changed after the cursor, oldest change first, and the answered rows whatever their age.
    const std::optional<qint64> since = sequenceOfCursor(call.json);
    std::vector<std::pair<qint64, QHash<QString, SyncedRow>::const_iterator>> due;
    for (auto it = space.rows.cbegin(); it != space.rows.cend(); ++it) {
      if (!since || it->sequence > *since || answeredRows.contains(it.key()))
        due.emplace_back(it->sequence, it);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The answer is written from the rows' stored texts, as the dump of a tree holding copies of them
    // would write it (members in name order), into one buffer of the final size: an answer of thousands of
    // rows is neither copied nor grown step by step.
    std::map<std::string, std::vector<const SyncedRow*>> arrays;
    for (const auto& [sequence, row] : due)
      arrays[row.key().left(row.key().indexOf(QLatin1Char('/'))).toStdString()].push_back(&*row);
    const std::string head = "{\"conflicts\":" + conflicts.dump() +
                             ",\"cursor\":" + Json("seq-" + std::to_string(space.sequence)).dump() +
                             ",\"data\":{";
    const std::string tail =
        "},\"serverTime\":" +
        Json(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()).dump() + '}';
    qsizetype size = qsizetype(head.size() + tail.size());
    for (const auto& [array, rows] : arrays) {
      size += qsizetype(array.size()) + 5 + qsizetype(rows.size());
      for (const SyncedRow* row : rows)
        size += qsizetype(row->text.size());
    }
    QByteArray answer;
    answer.reserve(size);
    answer.append(head.data(), qsizetype(head.size()));
    bool firstArray = true;
    for (const auto& [array, rows] : arrays) {
      if (!firstArray)
        answer.append(',');
      firstArray = false;
      const std::string name = Json(array).dump();
      answer.append(name.data(), qsizetype(name.size()));
      answer.append(":[");
      bool firstRow = true;
      for (const SyncedRow* row : rows) {
        if (!firstRow)
          answer.append(',');
        firstRow = false;
        answer.append(row->text.data(), qsizetype(row->text.size()));
      }
      answer.append(']');
    }
    answer.append(tail.data(), qsizetype(tail.size()));

    if (accepted && store.broadcast) {
      store.broadcast({{"type", "sync_required"},
                       {"deviceId", call.json.value("deviceId", Json())},
                       {"workspaceId", workspaceId->toStdString()}});
    }
    Reply reply;
    reply.json = std::move(answer);
    return reply;
  });

  return table;
}

}  // namespace quelta::cloud
