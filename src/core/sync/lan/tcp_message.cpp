#include "core/sync/lan/tcp_message.h"

#include "core/text/json_input.h"

#include <stdexcept>

namespace quelta {

nlohmann::ordered_json TcpMessage::toJson() const {
  return nlohmann::ordered_json{{"type", type.toStdString()}, {"payload", payload}};
}

TcpMessage TcpMessage::fromJson(const nlohmann::ordered_json& json) {
  return fromJson(nlohmann::ordered_json(json));
}

TcpMessage TcpMessage::fromJson(nlohmann::ordered_json&& json) {
  if (!json.is_object())
    throw std::invalid_argument("the frame is not a JSON object");
  const auto type = json.find("type");
  if (type == json.end() || !type->is_string())
    throw std::invalid_argument("the frame's \"type\" is not text");
  TcpMessage message{QString::fromStdString(type->get_ref<const std::string&>())};
  const auto payload = json.find("payload");
  if (payload != json.end() && !payload->is_null()) {
    if (!payload->is_object())
      throw std::invalid_argument("the frame's \"payload\" is not an object");
    message.payload = std::move(*payload);
  }
  return message;
}

QByteArray TcpMessage::toLine() const {
  // Written in parts, so that a payload of many megabytes is not copied into a whole object first.
  const std::string typeText = nlohmann::ordered_json(type.toStdString()).dump();
  const std::string payloadText = payload.dump();
  QByteArray line;
  line.reserve(qsizetype(typeText.size() + payloadText.size()) + 24);
  line.append("{\"type\":").append(typeText.data(), qsizetype(typeText.size()));
  line.append(",\"payload\":").append(payloadText.data(), qsizetype(payloadText.size()));
  line.append("}\n");
  return line;
}

TcpMessage TcpMessage::fromLine(QByteArrayView line) {
  auto json = parseJsonInput<nlohmann::ordered_json>(std::string_view(line.data(), size_t(line.size())),
                                                     {kMaxDepth, kMaxObjectMembers});
  if (!json)
    throw std::invalid_argument(json.error().message);
  return fromJson(std::move(*json));
}

}  // namespace quelta
