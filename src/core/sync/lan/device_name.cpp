#include "core/sync/lan/device_name.h"

#include <QChar>

#include <vector>

namespace quelta {
namespace {

// Letters by category that draw nothing: the Hangul fillers.
bool fillsNothing(char32_t c) {
  return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

bool nonCharacter(char32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool joiner(char32_t c) {
  return c == 0x200C || c == 0x200D;
}

// Marks that only choose how the character before them is drawn (variation selectors, the grapheme
// joiner): alone they draw nothing.
bool selector(char32_t c) {
  return c == 0x034F || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool kept(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return false;
    default:
      return !fillsNothing(c) && !nonCharacter(c);
  }
}

bool drawn(char32_t c) {
  return kept(c) && !selector(c) && !QChar::isSpace(c);
}

std::vector<char32_t> codePoints(QStringView text) {
  std::vector<char32_t> points;
  points.reserve(size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    points.push_back(c);
  }
  return points;
}

}  // namespace

std::optional<QString> readableDeviceName(QStringView announced) {
  const std::vector<char32_t> points = codePoints(announced);
  QString name;
  qsizetype characters = 0;
  bool afterDrawn = false;  // the last character kept draws something
  for (size_t i = 0; i < points.size() && characters < kMaxDeviceNameCharacters; ++i) {
    const char32_t c = points[i];
    const bool keep = joiner(c)     ? afterDrawn && i + 1 < points.size() && drawn(points[i + 1])
                      : selector(c) ? afterDrawn
                                    : kept(c);
    if (!keep)
      continue;
    name += QChar::fromUcs4(c);
    ++characters;
    // A selector after a drawn character leaves it the last one drawn: "❤️" then a joiner stays joined.
    if (!selector(c))
      afterDrawn = drawn(c);
  }
  name = name.trimmed();
  if (name.isEmpty())
    return std::nullopt;
  return name;
}

QString shownDeviceName(QStringView name, QStringView deviceId) {
  if (std::optional<QString> readable = readableDeviceName(name))
    return *std::move(readable);
  return readableDeviceName(deviceId).value_or(QString());
}

}  // namespace quelta
