/*
 * Compares a local row's version, deletion mark and edit time with the raw JSON of an incoming
 * row, through rules tried in a fixed order where the first that can decide returns. A yes-or-no
 * form of the same verdict serves callers that need no tie, and a separate text comparison settles
 * ties. The rest reads the conflict list of a cloud answer. Nothing here keeps state between
 * calls.
 */
#include "core/sync/shared/conflict_resolver.h"

namespace quelta {
namespace {

// The pointer refers into the object and lives no longer than it. A member holding null still
// gives a pointer, so callers test for null themselves.
const WireValue* member(const WireValue& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

QString requiredText(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  if (value == nullptr || !value->is_string())
    throw WireFormatError(std::string("conflict \"") + key + "\" is missing or not a text");
  return QString::fromStdString(value->get_ref<const std::string&>());
}

// Absent and null both pass; a value of another type throws.
template <typename Check>
void requireNullOr(const WireValue& object, const char* key, Check isRightType) {
  const WireValue* value = member(object, key);
  if (value != nullptr && !value->is_null() && !isRightType(*value))
    throw WireFormatError(std::string("conflict \"") + key + "\" has the wrong type");
}

}  // namespace

SyncConflict SyncConflict::fromJson(const WireValue& object) {
  if (!object.is_object())
    throw WireFormatError("a conflict is not a JSON object");
  SyncConflict conflict{requiredText(object, "type"), requiredText(object, "id")};
  requireNullOr(object, "reason", [](const WireValue& v) { return v.is_string(); });
  requireNullOr(object, "local", [](const WireValue& v) { return v.is_object(); });
  requireNullOr(object, "server", [](const WireValue& v) { return v.is_object(); });
  return conflict;
}

// From the cloud, local version 5 yields to incoming 7, holds against 3, and against 5 leaves the
// decision to the deletion and time rules. An incoming version that is missing or not a number
// leaves it to them too.
ConflictResolver::Newer ConflictResolver::newerRow(std::optional<qint64> localVersion,
                                                   const WireValue& incoming, bool localDeleted,
                                                   const std::optional<DateTime>& localUpdatedAt,
                                                   bool symmetricPeer) {
  const WireValue* deleted = member(incoming, "is_deleted");
  // The value must be the boolean true; a 1 or the text "true" does not count as a deletion.
  if (deleted != nullptr && deleted->is_boolean() && deleted->get<bool>())
    return Newer::incoming;
  // Version 0 counts as no version.
  const bool localVersioned = localVersion && *localVersion != 0;
  if (!localVersioned && !symmetricPeer)
    return Newer::incoming;
  // A peer's version is only the service version its edit was made on: a copy edited later on top of an
  // older version is still the later edit, so between peers only deletions and edit times decide.
  const WireValue* version = symmetricPeer ? nullptr : member(incoming, "version");
  if (localVersioned && version != nullptr && version->is_number()) {
    const std::optional<qint64> incomingVersion = DataTransformer::parseInteger(*version);
    if (incomingVersion && *incomingVersion > *localVersion)
      return Newer::incoming;
    if (incomingVersion && *incomingVersion < *localVersion)
      return Newer::local;
  }
  if (localDeleted)
    return Newer::local;
  const WireValue* updated = member(incoming, "updated_at");
  // Without a readable time on both sides there is nothing to compare, and the incoming row is
  // taken.
  if (updated == nullptr || !localUpdatedAt)
    return Newer::incoming;
  const std::optional<DateTime> incomingUpdatedAt = DataTransformer::parseDate(*updated);
  if (!incomingUpdatedAt)
    return Newer::incoming;
  if (localUpdatedAt->isAfter(*incomingUpdatedAt))
    return Newer::local;
  return incomingUpdatedAt->isAfter(*localUpdatedAt) ? Newer::incoming : Newer::sameEditTime;
}

bool ConflictResolver::shouldSkipServerData(std::optional<qint64> localVersion, const WireValue& incoming,
                                            bool localDeleted, const std::optional<DateTime>& localUpdatedAt,
                                            bool symmetricPeer) {
  return newerRow(localVersion, incoming, localDeleted, localUpdatedAt, symmetricPeer) == Newer::local;
}

// The comparison goes byte by byte without a locale, so it comes out the same on every device.
// Equal texts give false in both directions.
bool ConflictResolver::winsTie(std::string_view canonicalText, std::string_view otherCanonicalText) {
  return canonicalText > otherCanonicalText;
}

QList<SyncConflict> ConflictResolver::detectConflicts(const WireValue& answer) {
  QList<SyncConflict> out;
  const WireValue* conflicts = answer.is_object() ? member(answer, "conflicts") : nullptr;
  if (conflicts == nullptr || !conflicts->is_array())
    return out;
  for (const WireValue& element : *conflicts)
    out.append(SyncConflict::fromJson(element));
  return out;
}

}  // namespace quelta
