#pragma once

#include <QtQml/qqmlregistration.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include "shared/theme/app_colors.h"

#include <chrono>
#include <optional>

class QQuickItem;

namespace quelta {

enum class WindowSizeClass { compact, medium, expanded, wide };

// Below 600 logical pixels compact, below 840 medium, below 1024 expanded, else wide.
WindowSizeClass sizeClassFor(double width);
// "WindowSizeClass." and the value's name.
QString sizeClassText(WindowSizeClass sizeClass);
inline bool isDesktopOverlay(WindowSizeClass sizeClass) {
  return sizeClass == WindowSizeClass::wide;
}

// The compact value on compact windows, `medium` (or else the other value) on medium ones, the other
// value on all wider ones.
template <typename T>
T responsive(WindowSizeClass sizeClass, T compact, T other, std::optional<T> medium = std::nullopt) {
  switch (sizeClass) {
    case WindowSizeClass::compact:
      return compact;
    case WindowSizeClass::medium:
      return medium.value_or(other);
    default:
      return other;
  }
}

// The device pixel ratio times the user's interface scale; the scale counts only once settings are loaded.
double effectiveDpr(double devicePixelRatio, std::optional<double> uiScale);

// How long each kind of toast stays.
inline constexpr std::chrono::milliseconds kErrorToastDuration{3000};
inline constexpr std::chrono::milliseconds kSuccessToastDuration{2000};
inline constexpr std::chrono::milliseconds kInfoToastDuration{2000};
inline constexpr std::chrono::milliseconds kUndoToastDuration{5000};
inline constexpr std::chrono::milliseconds kPlateAnimation{400};

// Where the notification plate sits in a window of the given width.
struct PlateGeometry {
  Q_GADGET
  QML_VALUE_TYPE(plateGeometry)
  Q_PROPERTY(double x MEMBER x)
  Q_PROPERTY(double width MEMBER width)
  Q_PROPERTY(double bottomMargin MEMBER bottomMargin)
  Q_PROPERTY(double radius MEMBER radius)
  Q_PROPERTY(double padding MEMBER padding)

 public:
  double x = 0;
  double width = 0;
  double bottomMargin = 0;
  double radius = 0;
  double padding = 0;
  bool operator==(const PlateGeometry&) const = default;
};
PlateGeometry notificationPlateGeometry(double windowWidth);

// The undo countdown at a moment: the ring's value from 1 down to 0 and the whole seconds left, rounded
// to the nearest (halves away from zero).
struct Countdown {
  Q_GADGET
  QML_VALUE_TYPE(countdown)
  Q_PROPERTY(double progress MEMBER progress)
  Q_PROPERTY(int secondsLeft MEMBER secondsLeft)

 public:
  double progress = 0;
  int secondsLeft = 0;
  bool operator==(const Countdown&) const = default;
};
Countdown undoCountdown(std::chrono::milliseconds elapsed, std::chrono::milliseconds duration);

// Formats typed digits into groups: segments {2, 2, 4} with "." turn 12345678 into 12.34.5678.
// Everything but the digits 0 to 9 is dropped, and digits beyond the groups' total.
QString formatSegmentedDigits(const QString& text, const QList<int>& segments, const QString& separator);

// The colour of a tag's stored 32-bit ARGB value, or the fallback when it has none.
QColor resolveTagColorOr(std::optional<qint64> colorValue, const QColor& fallback);
// The same with the colour set's default tag colour as the fallback.
QColor resolveTagColor(std::optional<qint64> colorValue, const AppColors& colors);

inline constexpr qint64 kMaxReadFileBytes = 26'214'400;  // 25 MiB
// The file's bytes when it is at most kMaxReadFileBytes long; none when longer or unreadable.
std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit = kMaxReadFileBytes);

// The first editable text item at or below `item`, depth first in child order.
QQuickItem* findRenderEditable(QQuickItem* item);

}  // namespace quelta
