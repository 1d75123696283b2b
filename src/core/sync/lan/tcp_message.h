#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace quelta {

// One frame of the LAN transport: {"type", "payload"} as one line of UTF-8 JSON.
struct TcpMessage {
  QString type;
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();  // never null in memory

  bool operator==(const TcpMessage&) const = default;

  nlohmann::ordered_json toJson() const;
  // "type" must be text; "payload" an object, absent or null (both read as an empty object). Raises
  // std::invalid_argument otherwise.
  static TcpMessage fromJson(const nlohmann::ordered_json& json);
  static TcpMessage fromJson(nlohmann::ordered_json&& json);

  // The line as sent: the JSON text and "\n".
  QByteArray toLine() const;
  // Parses one received line (UTF-8, without its newline). Objects of a frame hold at most
  // kMaxObjectMembers members and nest at most kMaxDepth deep: frames of the protocol are small objects
  // around long texts, and an ordered object's insertion is linear in its size. A line whose value would
  // take many times its size (jsonBuildBudget) is refused before it is built. A line that is not one JSON
  // value (text after it included) raises std::invalid_argument.
  static TcpMessage fromLine(QByteArrayView line);

  static constexpr int kMaxObjectMembers = 64;
  static constexpr int kMaxDepth = 32;
};

}  // namespace quelta
