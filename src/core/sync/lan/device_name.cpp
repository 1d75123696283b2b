#include "core/sync/lan/device_name.h"

#include <QChar>

namespace quelta {
namespace {

bool reordersText(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool kept(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return false;
    default:
      return !reordersText(c);
  }
}

}  // namespace

std::optional<QString> readableDeviceName(QStringView announced) {
  QString name;
  qsizetype characters = 0;
  for (qsizetype i = 0; i < announced.size() && characters < kMaxDeviceNameCharacters; ++i) {
    char32_t c = announced[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < announced.size() && announced[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(announced[i], announced[i + 1]);
      ++i;
    }
    if (!kept(c))
      continue;
    name += QChar::fromUcs4(c);
    ++characters;
  }
  name = name.trimmed();
  if (name.isEmpty())
    return std::nullopt;
  return name;
}

}  // namespace quelta
