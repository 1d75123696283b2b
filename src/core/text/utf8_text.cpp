#include "core/text/utf8_text.h"

#include <QStringDecoder>

namespace quelta {

QString textFromUtf8(QByteArrayView bytes) {
  // The common case stays on the fast decoder; only a text that starts with the mark's bytes needs a
  // decoder told to keep it.
  if (bytes.size() < 3 || bytes[0] != '\xEF' || bytes[1] != '\xBB' || bytes[2] != '\xBF')
    return QString::fromUtf8(bytes);
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

}  // namespace quelta
