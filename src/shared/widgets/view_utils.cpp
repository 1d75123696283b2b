/*
 * Gathers independent helpers for views: width classes and the sizes derived from them, a
 * countdown, digit grouping, tag colours, a bounded file read and a search for a text editing
 * item. None keeps state between calls.
 */
#include "shared/widgets/view_utils.h"

#include <QFile>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quelta {

// A bound belongs to the class above it: 599 is compact, 600 medium, 840 expanded and 1024 wide.
WindowSizeClass sizeClassFor(double width) {
  if (width < 600)
    return WindowSizeClass::compact;
  if (width < 840)
    return WindowSizeClass::medium;
  if (width < 1024)
    return WindowSizeClass::expanded;
  return WindowSizeClass::wide;
}

QString sizeClassText(WindowSizeClass sizeClass) {
  switch (sizeClass) {
    case WindowSizeClass::compact:
      return u"WindowSizeClass.compact"_s;
    case WindowSizeClass::medium:
      return u"WindowSizeClass.medium"_s;
    case WindowSizeClass::expanded:
      return u"WindowSizeClass.expanded"_s;
    case WindowSizeClass::wide:
      return u"WindowSizeClass.wide"_s;
  }
  return {};
}

double effectiveDpr(double devicePixelRatio, std::optional<double> uiScale) {
  return devicePixelRatio * uiScale.value_or(1.0);
}

PlateGeometry notificationPlateGeometry(double windowWidth) {
  const WindowSizeClass cls = sizeClassFor(windowWidth);
  const double side = responsive(cls, 20.0, 24.0);
  // A window narrower than both margins gives a width of zero, not a negative one.
  const double band = std::max(0.0, windowWidth - 2 * side);
  const std::optional<double> maxWidth =
      cls == WindowSizeClass::compact ? std::nullopt : std::optional(420.0);
  // Outside compact, the plate is capped and centred in the band. With a side of 24 and a window
  // of 700, the band is 652, the width 420 and the offset 24 + 116 = 140.
  const double width = maxWidth ? std::min(band, *maxWidth) : band;
  return {side + (band - width) / 2, width, responsive(cls, 100.0, 110.0), responsive(cls, 24.0, 20.0),
          responsive(cls, 16.0, 12.0)};
}

Countdown undoCountdown(std::chrono::milliseconds elapsed, std::chrono::milliseconds duration) {
  if (duration.count() <= 0)
    return {0, 0};
  const double fraction = std::clamp(static_cast<double>(elapsed.count()) / duration.count(), 0.0, 1.0);
  const double seconds = (1.0 - fraction) * duration.count() / 1000.0;
  // Seconds are rounded to the nearest, so they can reach 0 before the fraction does: with 4600 of
  // 5000 ms gone, 0.08 is left, and 0.4 s gives 0.
  return {1.0 - fraction, static_cast<int>(std::lround(seconds))};
}

QString formatSegmentedDigits(const QString& text, const QList<int>& segments, const QString& separator) {
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9')
      digits.append(c);
  // Negative sizes count as zero, here and in the loop below; digits beyond the sum of the groups
  // are dropped.
  qsizetype total = 0;
  for (int segment : segments)
    total += std::max(segment, 0);
  digits.truncate(total);

  QString out;
  qsizetype next = 0;
  // Ends once the digits run out, so no separator trails: with groups 2, 2, 4 and a dot, 12 stays
  // 12 and 120 becomes 12.0.
  for (qsizetype i = 0; i < segments.size() && next < digits.size(); ++i) {
    if (i > 0 && !separator.isEmpty())
      out.append(separator);
    const qsizetype take = std::min<qsizetype>(std::max(segments[i], 0), digits.size() - next);
    out.append(QStringView(digits).mid(next, take));
    next += take;
  }
  return out;
}

QColor resolveTagColorOr(std::optional<qint64> colorValue, const QColor& fallback) {
  if (!colorValue)
    return fallback;
  // Only the low 32 bits count, read as alpha, red, green and blue; fromRgba keeps the alpha,
  // which fromRgb would ignore.
  return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(*colorValue)));
}

QColor resolveTagColor(std::optional<qint64> colorValue, const AppColors& colors) {
  return resolveTagColorOr(colorValue, colors.tagAccent);
}

std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  // The size can change between the check and the read, so the read itself is bounded too.
  if (file.size() > limit)
    return std::nullopt;
  // Asking for one byte more tells a file that outgrew the limit from one of exactly that size,
  // which is accepted.
  QByteArray bytes = file.read(limit + 1);
  if (bytes.size() > limit || file.error() != QFileDevice::NoError)
    return std::nullopt;
  return bytes;
}

QQuickItem* findRenderEditable(QQuickItem* item) {
  if (!item)
    return nullptr;
  // Matched by class name, as Qt declares these types only in private headers; inherits also
  // accepts types derived from them.
  if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
    return item;
  const QList<QQuickItem*> children = item->childItems();
  for (QQuickItem* child : children)
    if (QQuickItem* found = findRenderEditable(child))
      return found;
  return nullptr;
}

}  // namespace quelta

#include "moc_view_utils.cpp"
