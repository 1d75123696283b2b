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

// Decodes a text of whole groups of four into `out` (room for text.size() / 4 * 3 bytes) and gives the
// number of bytes written. Only a `final` text may end in one or two padding characters. Any other text
// (a character outside the alphabet, a size that is not a multiple of four, padding elsewhere) gives
// kBase64Invalid; fromBase64Text() then says what such a text means.
inline constexpr size_t kBase64Invalid = size_t(-1);
size_t decodeBase64Into(std::string_view text, unsigned char* out, bool final);

}  // namespace quelta
