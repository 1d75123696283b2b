#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <string>
#include <string_view>

namespace quelta {

// Standard Base64 with padding, the text QByteArray::toBase64() gives, appended to `out`. Sealed frames
// carry megabytes of it, so it is written in one pass straight into the frame's text.
void appendBase64(std::string& out, QByteArrayView bytes);
std::string toBase64Text(QByteArrayView bytes);

// The bytes of a text, read exactly as QByteArray::fromBase64Encoding() with AbortOnBase64DecodingErrors
// reads it (unpadded and oddly padded texts included); none where that refuses the text.
std::optional<QByteArray> fromBase64Text(std::string_view text);

}  // namespace quelta
