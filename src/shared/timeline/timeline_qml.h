#pragma once

#include "shared/theme/app_colors.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QVariant>

#include <optional>

namespace quelta {

// A number from QML, or none for undefined, null or anything that is not a number.
std::optional<double> optionalNumber(const QVariant& value);

// The timeline rules as QML sees them: conversions between strip positions and times, and where each layer
// draws for the current scroll offsets. Dates cross as JavaScript dates (local time).
class TimelineRules : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Timeline)
  QML_SINGLETON
  Q_PROPERTY(double dayWidth READ dayWidth CONSTANT)
  Q_PROPERTY(double hourWidth READ hourWidth CONSTANT)
  Q_PROPERTY(double bandTop READ bandTop CONSTANT)
  Q_PROPERTY(double bandHeight READ bandHeight CONSTANT)
  Q_PROPERTY(double rowsTop READ rowsTop CONSTANT)
  Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)
  Q_PROPERTY(double lineAlpha READ lineAlpha CONSTANT)
  Q_PROPERTY(double openEndWidth READ openEndWidth CONSTANT)
  Q_PROPERTY(double minBlockWidth READ minBlockWidth CONSTANT)

 public:
  explicit TimelineRules(QObject* parent = nullptr) : QObject(parent) {}

  static double dayWidth();
  static double hourWidth();
  static double bandTop();
  static double bandHeight();
  static double rowsTop();
  static double rowHeight();
  static double lineAlpha();
  static double openEndWidth();
  static double minBlockWidth();

  Q_INVOKABLE QDateTime dateTimeAt(const QDateTime& originDay, int daysBefore, double x) const;
  Q_INVOKABLE QDateTime snappedTimeOn(const QDateTime& day, double minutes) const;
  Q_INVOKABLE double widthForSpan(const QDateTime& start, const QVariant& end) const;
  Q_INVOKABLE double xForTime(const QDateTime& anchorDay, int daysBefore, const QDateTime& t) const;
  Q_INVOKABLE double titleWidthFor(const QVariant& available) const;
  // background, border and progressFill of a pill.
  Q_INVOKABLE QVariantMap pillColors(const quelta::AppColors& colors, const QColor& accent, bool selected,
                                     bool highlighted) const;
  Q_INVOKABLE double separatorY(double v, double pr) const;
  Q_INVOKABLE double pinnedAxisOpacity(double v) const;
  // top, lineHeight, bottomShown, bottomY, highlightShown, highlightX.
  Q_INVOKABLE QVariantMap gridFrame(double h, double v, double contentHeight, double totalHeight,
                                    double viewportHeight, double pr, int daysBefore,
                                    const QVariant& highlightedDay) const;
  // shown, x, y, height.
  Q_INVOKABLE QVariantMap scrollingNowLine(double nowX, double h, double v, double contentHeight,
                                           double viewportWidth) const;
  Q_INVOKABLE QVariantMap pinnedNowLine(double nowX, double h, double v, double contentHeight) const;
  // The day labels touching the viewport: offset, plate, today, x, text, key. With `pinned` the label of
  // the day under the viewport's left edge stays at that edge.
  Q_INVOKABLE QVariantList dayHeaders(const QDateTime& anchorDay, const QDateTime& now, int daysBefore,
                                      int daysAfter, double h, double width, const QVariant& highlightedDay,
                                      const QString& localeName, bool pinned = false) const;
  // How a fling at `velocity` ends when it must rest on a multiple of `step`: kind ("parent", "stay",
  // "spring"), target and the unsnapped rest.
  Q_INVOKABLE QVariantMap snapFling(double pixels, double velocity, double deceleration, double step,
                                    double minExtent, double maxExtent) const;
};

}  // namespace quelta
