/*
 * Puts the picker, calendar, statistics and layout rules within reach of QML. Calls convert their
 * arguments to the rules' types, delegate, and turn the result into variants, maps or strings that
 * QML can read; the list version of toggled is worked out here instead. Dates pass through dayOf
 * on the way in and toQt on the way out. The object keeps no state, so calls may come in any
 * order. Map keys and the names of forms and tones are a contract with the views and must change
 * together with them.
 */
#include "shared/pickers/pickers_qml.h"

#include "shared/pickers/content_layout.h"
#include "shared/pickers/day_stats_summary.h"
#include "shared/pickers/month_grid.h"
#include "shared/pickers/picker_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

CalendarDate dayOf(const QDateTime& value) {
  // Converting to local time first matters near midnight: 22:30 UTC is already the next day in a
  // UTC+3 zone.
  const QDate date = value.toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

QDateTime toQt(const CalendarDate& day) {
  return QDateTime(QDate(day.year(), day.month(), day.day()), QTime(0, 0));
}

QString formName(PickerRules::SheetForm form) {
  switch (form) {
    case PickerRules::SheetForm::bottomSheet:
      return u"bottomSheet"_s;
    case PickerRules::SheetForm::dialog:
      return u"dialog"_s;
    case PickerRules::SheetForm::anchoredPanel:
      return u"anchoredPanel"_s;
  }
  return {};
}

QString toneName(DayTone tone) {
  switch (tone) {
    case DayTone::disabled:
      return u"disabled"_s;
    case DayTone::selected:
      return u"selected"_s;
    case DayTone::today:
      return u"today"_s;
    case DayTone::weekend:
      return u"weekend"_s;
    case DayTone::normal:
      return u"normal"_s;
  }
  return {};
}

QVariantMap listedToVariant(const DayStatsSummary::Listed& listed) {
  return {{u"titles"_s, listed.titles}, {u"more"_s, listed.more}};
}

}  // namespace

QVariantMap PickersQml::summaryToVariant(const DayStatsSummary& summary) {
  QVariantList breakdown;
  for (const DayStatsSummary::TypeCount& count : summary.breakdown) {
    // Anything that is neither habit nor task is named "event", so a new activity type needs its
    // own branch here.
    const QString type = count.type == ActivityType::habit  ? u"habit"_s
                         : count.type == ActivityType::task ? u"task"_s
                                                            : u"event"_s;
    breakdown.append(QVariantMap{{u"type"_s, type}, {u"text"_s, count.text}});
  }
  return {{u"nothingPlanned"_s, summary.nothingPlanned},
          {u"completed"_s, summary.completed},
          {u"planned"_s, summary.planned},
          {u"fraction"_s, summary.fraction},
          {u"complete"_s, summary.complete},
          {u"centre"_s, summary.centre},
          {u"sentence"_s, summary.sentence},
          {u"breakdown"_s, breakdown},
          {u"completedList"_s, listedToVariant(summary.completedList)},
          {u"remainingList"_s, listedToVariant(summary.remainingList)}};
}

QStringList PickersQml::sheetIcons() const {
  return PickerRules::iconSheetIconNames();
}

QVariantList PickersQml::palette() const {
  QVariantList colours;
  for (quint32 argb : PickerRules::iconSheetPalette())
    colours.append(QColor::fromRgba(argb));
  return colours;
}

QStringList PickersQml::visibleSheetIcons(const QString& searchText, bool russian) const {
  return PickerRules::visibleSheetIcons(searchText, russian);
}

QVariantList PickersQml::filterTexts(const QStringList& texts, const QString& searchText) const {
  // A plain list: Qt 6.4's compiled bindings read a returned QList<int> as a number.
  QVariantList kept;
  for (int index : PickerRules::filterTexts(texts, searchText))
    kept.append(index);
  return kept;
}

bool PickersQml::isQueryEmpty(const QString& searchText) const {
  // Uses the same normalisation as the searches, so text made of blanks counts as empty here and
  // leaves the lists unfiltered there.
  return PickerRules::normalizedQuery(searchText).isEmpty();
}

QStringList PickersQml::toggled(const QStringList& selection, const QString& id) const {
  // A list keeps the order of selection, which the rules' set would lose: toggling b in [a, b, c]
  // gives [a, c], and toggling it again gives [a, c, b]. removeAll also drops repeated ids in one
  // go.
  QStringList result = selection;
  if (result.removeAll(id) == 0)
    result.append(id);
  return result;
}

QString PickersQml::iconSheetForm(double windowWidth, bool hasAnchor) const {
  return formName(PickerRules::iconSheetForm(windowWidth, hasAnchor));
}

QString PickersQml::linkPickerForm(double windowWidth) const {
  return formName(PickerRules::linkPickerForm(windowWidth));
}

QVariantList PickersQml::monthCells(const QDateTime& month, const QDateTime& selected, const QDateTime& today,
                                    const QVariant& minDate) const {
  std::optional<CalendarDate> minDay;
  // QML's undefined arrives as an invalid variant and null as a null one; either of them, or a
  // value that doesn't convert to a date, leaves the month without a minimum.
  if (minDate.isValid() && !minDate.isNull() && minDate.toDateTime().isValid())
    minDay = dayOf(minDate.toDateTime());
  const MonthGrid grid = MonthCalendarRules::monthGrid(dayOf(month), dayOf(selected), dayOf(today), minDay);
  QVariantList cells;
  cells.reserve(grid.cells.size());
  for (const MonthDayCell& cell : grid.cells) {
    // A blank cell has day 0 and an undefined date, so a view must check the day before using the
    // date.
    cells.append(QVariantMap{{u"day"_s, cell.day},
                             {u"date"_s, cell.day > 0 ? QVariant(toQt(cell.date)) : QVariant()},
                             {u"today"_s, cell.today},
                             {u"selected"_s, cell.selected},
                             {u"weekend"_s, cell.weekend},
                             {u"disabled"_s, cell.disabled},
                             {u"tone"_s, toneName(cell.tone)}});
  }
  return cells;
}

QDateTime PickersQml::firstOfMonth(const QDateTime& day) const {
  return toQt(MonthCalendarRules::firstOfMonth(dayOf(day)));
}

// A negative delta goes back. The result lies on the 1st whatever day is given: 31 January with a
// delta of 1 gives 1 February, without spilling into March.
QDateTime PickersQml::stepMonth(const QDateTime& month, int delta) const {
  return toQt(MonthCalendarRules::stepMonth(dayOf(month), delta));
}

QDateTime PickersQml::monthAfterSelection(const QDateTime& shown, const QDateTime& previousSelected,
                                          const QDateTime& newSelected) const {
  return toQt(
      MonthCalendarRules::monthAfterSelection(dayOf(shown), dayOf(previousSelected), dayOf(newSelected)));
}

QString PickersQml::monthTitle(const QDateTime& month, bool russian) const {
  return MonthCalendarRules::monthTitle(dayOf(month), russian ? u"ru"_s : u"en"_s);
}

QStringList PickersQml::weekdayLabels(bool russian) const {
  return MonthCalendarRules::weekdayLabels(russian);
}

QString PickersQml::countsSentence(int completed, int planned, bool russian) const {
  return DayStatsRules::countsSentence(completed, planned, russian);
}

QVariantMap PickersQml::listed(const QStringList& titles, int maxItems) const {
  return listedToVariant(DayStatsRules::listed(titles, maxItems));
}

double PickersQml::cardRadius(double windowWidth) const {
  return ContentLayout::cardRadius(windowWidth);
}

QVariantMap PickersQml::cardPadding(double windowWidth) const {
  const QMarginsF m = ContentLayout::cardPadding(windowWidth);
  return {{u"left"_s, m.left()}, {u"top"_s, m.top()}, {u"right"_s, m.right()}, {u"bottom"_s, m.bottom()}};
}

double PickersQml::cardBorderWidth(bool outlined, bool fillIsSurface) const {
  return ContentLayout::cardBorderWidth(outlined, fillIsSurface);
}

QVariantMap PickersQml::contentGrid(double windowWidth, double availableWidth,
                                    const QVariant& mainAxisExtent) const {
  std::optional<double> extent;
  if (mainAxisExtent.isValid() && !mainAxisExtent.isNull())
    extent = mainAxisExtent.toDouble();
  const ContentLayout::GridLayout grid = ContentLayout::contentGrid(windowWidth, availableWidth, extent);
  return {{u"columns"_s, grid.columns},
          {u"tileWidth"_s, grid.tileWidth},
          {u"tileHeight"_s, grid.tileHeight},
          {u"spacing"_s, grid.spacing}};
}

QVariantMap PickersQml::fitPreviewBody(const QString& text, const QString& family, double pixelSize,
                                       int weight, double heightFactor, double width, double height) const {
  // The font must match the one the view draws with, or the line count and overflow flag won't
  // agree with what is shown.
  QFont font(family);
  // QFont needs a pixel size above zero. The fraction is cut off, so 14.9 is measured as 14, and
  // 0.5 is raised to 1.
  font.setPixelSize(std::max(1, int(pixelSize)));
  font.setWeight(QFont::Weight(weight));
  const ContentLayout::PreviewFit fit =
      ContentLayout::fitPreviewBody(text, font, heightFactor, width, height);
  return {{u"maxLines"_s, fit.maxLines}, {u"overflows"_s, fit.overflows}};
}

}  // namespace quelta

#include "moc_pickers_qml.cpp"
