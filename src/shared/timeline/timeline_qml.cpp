/*
 * Adapts the timeline calculations to types that QML can pass and read. Calls convert QDateTime
 * and QVariant arguments to the program's own types, run the shared calculation and hand back a
 * number, a date or a map with string keys. Those keys are the contract with QML: renaming one
 * leaves undefined on the QML side without a compile error. The object stores nothing between
 * calls, so the caller supplies the current offsets, day counts and time each time.
 */
#include "shared/timeline/timeline_qml.h"

#include "shared/timeline/infinite_scroll.h"
#include "shared/timeline/pill_card.h"
#include "shared/timeline/scroll_aids.h"
#include "shared/timeline/timeline_layers.h"
#include "shared/timeline/timeline_metrics.h"

namespace quelta {

namespace {

// Carries the instant over as epoch milliseconds, whatever time zone the value is expressed in.
// Validity is not checked here, which is why widthForSpan() tests its optional end first.
DateTime toDateTime(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

// The result is expressed in local time, and anything finer than a millisecond is lost.
QDateTime toQDateTime(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

CalendarDate toDay(const QDateTime& value) {
  return CalendarDate(toDateTime(value));
}

// The cast drops the fraction towards zero, so 2.9 gives 2 and -1.5 gives -1.
std::optional<int> optionalInt(const QVariant& value) {
  const auto d = optionalNumber(value);
  return d ? std::optional<int>(static_cast<int>(*d)) : std::nullopt;
}

QVariantMap toMap(const NowLinePlacement& p) {
  return {{QStringLiteral("shown"), p.shown},
          {QStringLiteral("x"), p.x},
          {QStringLiteral("y"), p.y},
          {QStringLiteral("height"), p.height}};
}

}  // namespace

// Numeric text also converts: "12" gives 12, while "abc" gives none. Zero remains a value,
// distinct from none.
std::optional<double> optionalNumber(const QVariant& value) {
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  bool ok = false;
  const double d = value.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

// This and the getters below forward the constants of the C++ layout, so QML needs no copies that
// could drift. The properties are declared CONSTANT, so bindings would not follow a value that
// changed at run time.
double TimelineRules::dayWidth() {
  return TimelineMetrics::dayWidth;
}
double TimelineRules::hourWidth() {
  return TimelineMetrics::hourWidth;
}
double TimelineRules::bandTop() {
  return kTimelineBandTop;
}
double TimelineRules::bandHeight() {
  return kTimelineBandHeight;
}
double TimelineRules::rowsTop() {
  return kTimelineRowsTop;
}
double TimelineRules::rowHeight() {
  return kTimelineRowHeight;
}
double TimelineRules::lineAlpha() {
  return kTimelineLineAlpha;
}
double TimelineRules::openEndWidth() {
  return TimelineMetrics::openEndWidth;
}
double TimelineRules::minBlockWidth() {
  return TimelineMetrics::minBlockWidth;
}

// With daysBefore 7, x = 8430 lies in column 7, which is originDay itself; the remaining 30 px are
// 36 minutes, which snap to 00:30.
QDateTime TimelineRules::dateTimeAt(const QDateTime& originDay, int daysBefore, double x) const {
  return toQDateTime(TimelineMetrics::dateTimeAt(toDay(originDay), daysBefore, x));
}

// Negative minutes reach into earlier days: -10 snaps to -15, which becomes 23:45 on the day
// before.
QDateTime TimelineRules::snappedTimeOn(const QDateTime& day, double minutes) const {
  return toQDateTime(TimelineMetrics::snappedTimeOn(toDay(day), minutes));
}

double TimelineRules::widthForSpan(const QDateTime& start, const QVariant& end) const {
  std::optional<DateTime> e;
  // An end that is undefined, null or not convertible to a valid date leaves e empty, which gives
  // the open-end width. With a valid end, 90 minutes give 75 px, and an end before the start gives
  // the minimum width.
  if (end.isValid() && !end.isNull() && end.toDateTime().isValid())
    e = toDateTime(end.toDateTime());
  return TimelineMetrics::widthForSpan(toDateTime(start), e);
}

// The inverse of dateTimeAt() up to snapping: with daysBefore 7, 06:30 on the day after the anchor
// lies at 8 × 1200 + 6.5 × 50 = 9925.
double TimelineRules::xForTime(const QDateTime& anchorDay, int daysBefore, const QDateTime& t) const {
  return TimelineMetrics::xForTime(toDay(anchorDay), daysBefore, toDateTime(t));
}

double TimelineRules::titleWidthFor(const QVariant& available) const {
  return TimelinePill::titleWidthFor(optionalNumber(available));
}

QVariantMap TimelineRules::pillColors(const AppColors& colors, const QColor& accent, bool selected,
                                      bool highlighted) const {
  const TimelinePillColors c = timelinePillColors(colors, accent, selected, highlighted);
  return {{QStringLiteral("background"), c.background},
          {QStringLiteral("border"), c.border},
          {QStringLiteral("progressFill"), c.progressFill}};
}

double TimelineRules::separatorY(double v, double pr) const {
  return axisSeparatorY(v, pr);
}

double TimelineRules::pinnedAxisOpacity(double v) const {
  // The qualifier is required: inside this class the bare name finds this method, which would then
  // call itself without end. The now-line methods below need it for the same reason.
  return quelta::pinnedAxisOpacity(v);
}

QVariantMap TimelineRules::gridFrame(double h, double v, double contentHeight, double totalHeight,
                                     double viewportHeight, double pr, int daysBefore,
                                     const QVariant& highlightedDay) const {
  const GridLinesFrame f = gridLinesFrame(h, v, contentHeight, totalHeight, viewportHeight, pr, daysBefore,
                                          optionalInt(highlightedDay));
  return {{QStringLiteral("top"), f.top},
          {QStringLiteral("lineHeight"), f.lineHeight},
          {QStringLiteral("bottomShown"), f.bottomShown},
          {QStringLiteral("bottomY"), f.bottomY},
          {QStringLiteral("highlightShown"), f.highlightShown},
          {QStringLiteral("highlightX"), f.highlightX}};
}

QVariantMap TimelineRules::scrollingNowLine(double nowX, double h, double v, double contentHeight,
                                            double viewportWidth) const {
  return toMap(quelta::scrollingNowLine(nowX, h, v, contentHeight, viewportWidth));
}

QVariantMap TimelineRules::pinnedNowLine(double nowX, double h, double v, double contentHeight) const {
  return toMap(quelta::pinnedNowLine(nowX, h, v, contentHeight));
}

// The current time is an argument and the clock is not read here, so the host has to call again
// with a new value for the today mark to move at midnight.
QVariantList TimelineRules::dayHeaders(const QDateTime& anchorDay, const QDateTime& now, int daysBefore,
                                       int daysAfter, double h, double width, const QVariant& highlightedDay,
                                       const QString& localeName, bool pinned) const {
  std::vector<DayHeaderLabel> labels;
  const DayWindow days = visibleDays(h, width, daysBefore, daysAfter, kDayHeaderWidth / 2);
  dayHeaderLabels(labels, toDay(anchorDay), toDay(now), daysBefore, days, optionalInt(highlightedDay),
                  localeName);
  // Pinning adjusts finished labels, so it has to come after dayHeaderLabels() has filled them and
  // before they are copied into the result.
  if (pinned)
    pinDayHeaders(labels, daysBefore, h);
  QVariantList out;
  out.reserve(static_cast<qsizetype>(labels.size()));
  for (const DayHeaderLabel& l : labels)
    out.append(QVariantMap{{QStringLiteral("offset"), l.offset},
                           {QStringLiteral("plate"), l.plate},
                           {QStringLiteral("today"), l.today},
                           {QStringLiteral("x"), l.x},
                           {QStringLiteral("text"), l.text},
                           {QStringLiteral("key"), l.key}});
  return out;
}

QVariantMap TimelineRules::snapFling(double pixels, double velocity, double deceleration, double step,
                                     double minExtent, double maxExtent) const {
  // First finds where the fling would stop if nothing snapped it; the snapping step starts from
  // that position, and the caller receives it as well.
  const double rest = flingRest(pixels, velocity, deceleration);
  const SnapFling s = quelta::snapFling(pixels, velocity, rest, step, minExtent, maxExtent, 0.5);
  // The enum crosses as text. Any kind other than parent and stay is reported as "spring", so a
  // new enumerator needs its own branch here.
  const QString kind = s.kind == SnapFling::Kind::parent ? QStringLiteral("parent")
                       : s.kind == SnapFling::Kind::stay ? QStringLiteral("stay")
                                                         : QStringLiteral("spring");
  return {
      {QStringLiteral("kind"), kind}, {QStringLiteral("target"), s.target}, {QStringLiteral("rest"), rest}};
}

}  // namespace quelta

#include "moc_timeline_qml.cpp"
