/*
 * Reads the JSON of the workspace endpoints into domain values, and writes colours and ids in the
 * form the service takes. The four object readers share one path: they refuse anything that is not
 * an object, take their ids through a strict reader and pass the other keys through lenient ones
 * that answer none or a default. One malformed optional key therefore costs only its own value,
 * while a missing id raises and yields no object at all. Nothing here keeps state between calls.
 */
#include "core/workspaces/workspace_wire.h"

#include <QUrl>

#include <limits>
#include <stdexcept>

namespace quelta::workspace_wire {
namespace {

// An absent key, a null and a value of another type all give none; an empty string is a value and
// comes back as one.
std::optional<QString> text(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Only absence or a wrong type raises: a numeric id is refused, an empty string passes.
QString requiredId(const nlohmann::json& json, const char* key) {
  const auto value = text(json, key);
  if (!value)
    throw WireFormatError();
  return *value;
}

std::optional<qint64> number(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number())
    return std::nullopt;
  const double value = it->get<double>();
  // Converting a number beyond the 64-bit range is undefined: it saturates instead.
  if (value >= 9.2233720368547758e18)
    return std::numeric_limits<qint64>::max();
  // The bound is 2^63. The largest qint64, 2^63 - 1, has no exact double, so the upper test must
  // include equality. Values in between lose their fraction toward zero: 2.9 gives 2 and -2.9
  // gives -2.
  if (value <= -9.2233720368547758e18)
    return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(value);
}

const nlohmann::json& at(const nlohmann::json& json, const char* key) {
  // The result is a reference, so the null for an absent key must outlive the call. The colour and
  // date readers take that null for "not a string" and give none.
  static const nlohmann::json none;
  const auto it = json.find(key);
  return it == json.end() ? none : *it;
}

void requireObject(const nlohmann::json& json) {
  if (!json.is_object())
    throw WireFormatError();
}

}  // namespace

QString colorToWire(qint64 argb) {
  // Only the low 32 bits count, padded to eight digits so that a zero alpha keeps its place:
  // 0x001A2B3C becomes "#001a2b3c".
  return QStringLiteral("#%1").arg(quint32(argb), 8, 16, QLatin1Char('0'));
}

std::optional<qint64> colorFromWire(const nlohmann::json& value) {
  if (!value.is_string())
    return std::nullopt;
  QString hex = QString::fromStdString(value.get<std::string>());
  if (hex.startsWith(QLatin1Char('#')))
    hex.remove(0, 1);
  // Six digits are opaque; anything but six or eight reads as no colour, so a wrong length never
  // turns into a transparent colour that would be stored and pushed back.
  if (hex.size() == 6)
    hex.prepend(QStringLiteral("FF"));
  if (hex.size() != 8)
    return std::nullopt;
  // toUInt in base 16 would also accept a "0x" prefix, so each character must be a plain ASCII hex
  // digit first.
  for (const QChar c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f)
      return std::nullopt;
  }
  // Eight hex digits always fit 32 bits. "#1a2b3c" has become "FF1a2b3c" by now and gives
  // 4279905084.
  return static_cast<qint64>(hex.toUInt(nullptr, 16));
}

std::optional<DateTime> dateFromWire(const nlohmann::json& value) {
  if (!value.is_string())
    return std::nullopt;
  const QString textValue = QString::fromStdString(value.get<std::string>());
  if (textValue.isEmpty())
    return std::nullopt;
  return DateTime::tryParse(textValue);
}

Workspace workspaceFromJson(const nlohmann::json& json, const DateTime& now) {
  requireObject(json);
  Workspace w;
  w.id = requiredId(json, "id");
  w.name = text(json, "name").value_or(QString());
  w.color = colorFromWire(at(json, "color"));
  w.iconName = text(json, "iconName");
  w.ownerId = text(json, "ownerId");
  w.role = WorkspaceRoleX::fromWire(text(json, "role"));
  const auto personal = json.find("isPersonal");
  // Only a JSON true counts; 1 or "true" reads as not personal.
  w.isPersonal = personal != json.end() && personal->is_boolean() && personal->get<bool>();
  w.memberCount = number(json, "memberCount").value_or(1);
  w.sortOrder = number(json, "sortOrder").value_or(0);
  w.lastOpenedAt = dateFromWire(at(json, "lastOpenedAt"));
  w.archivedAt = dateFromWire(at(json, "archivedAt"));
  w.isDeleted = false;
  w.createdAt = dateFromWire(at(json, "createdAt")).value_or(now);
  w.updatedAt = dateFromWire(at(json, "updatedAt"));
  return w;
}

WorkspaceMember memberFromJson(const nlohmann::json& json) {
  requireObject(json);
  return WorkspaceMember{requiredId(json, "userId"),
                         text(json, "name"),
                         text(json, "email").value_or(QString()),
                         text(json, "avatarUrl"),
                         WorkspaceRoleX::fromWire(text(json, "role")),
                         dateFromWire(at(json, "joinedAt"))};
}

WorkspaceInvite inviteFromJson(const nlohmann::json& json) {
  requireObject(json);
  return WorkspaceInvite{requiredId(json, "id"),
                         requiredId(json, "workspaceId"),
                         text(json, "workspaceName").value_or(QString()),
                         colorFromWire(at(json, "workspaceColor")),
                         text(json, "workspaceIconName"),
                         text(json, "inviterName"),
                         dateFromWire(at(json, "createdAt"))};
}

SentInvite sentInviteFromJson(const nlohmann::json& json) {
  requireObject(json);
  return SentInvite{requiredId(json, "id"), text(json, "email").value_or(QString()),
                    dateFromWire(at(json, "createdAt")), dateFromWire(at(json, "expiresAt"))};
}

QString pathSegment(const QString& id) {
  // Dots are unreserved, so percent-encoding would leave ".." as it is; hence the refusal before
  // encoding. An id such as "a.b" passes, and "a/b" becomes "a%2Fb".
  if (id.isEmpty() || QString(id).remove(QLatin1Char('.')).isEmpty())
    throw std::invalid_argument("an id that is empty or only dots cannot be a path segment");
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

}  // namespace quelta::workspace_wire
