/*
 * Carries calls from QML to the typed field, recurrence and link rules of the activity form and
 * packs the answers for the way back. An argument that may be absent comes in as a QVariant and
 * becomes an optional through the converters in the anonymous namespace; a rule function then
 * decides, and its result leaves as a plain value, a map or a list. An invalid QVariant stands for
 * none in both directions. The methods are const and keep no state between calls, so they can be
 * called in any order.
 */
#include "features/activities/detail_form/activity_detail_fields_qml.h"

#include "features/activities/detail_form/activity_detail_field_rules.h"
#include "features/activities/detail_form/activity_link_rules.h"
#include "features/activities/detail_form/activity_recurrence_rules.h"
#include "shared/theme/icon_catalogue.h"

#include <QDateTime>

#include <algorithm>

namespace quelta {

namespace Rules = ActivityDetailFieldRules;

namespace {

// Undefined, null and values that do not convert to a valid date all read as none, so a rule sees
// a missing date rather than a wrong one.
std::optional<CalendarDate> dateOf(const QVariant& value) {
  const QDateTime at = value.toDateTime();
  if (!value.isValid() || value.isNull() || !at.isValid())
    return std::nullopt;
  // The day is taken in local time, because dateValue writes local midnights. At UTC+3, an instant
  // of 22:00 UTC on 4 March is 5 March here; read in UTC it would land one day early.
  const QDate day = at.toLocalTime().date();
  return CalendarDate(day.year(), day.month(), day.day());
}

// The inverse of dateOf: midnight of the day in local time, so a date that goes to QML and comes
// back stays the same day. None becomes an invalid QVariant.
QVariant dateValue(const std::optional<CalendarDate>& date) {
  if (!date)
    return {};
  return QDateTime(QDate(date->year(), date->month(), date->day()), QTime(0, 0));
}

// Minutes since midnight must lie in 0..1439, so 1440 is none and does not wrap to 0:00. 545 gives
// 9:05, as 545 / 60 is 9 and 545 % 60 is 5.
std::optional<TimeOfDay> timeOf(const QVariant& value) {
  // A failed conversion also yields 0, which is a real time (midnight); the flag tells the two
  // apart.
  bool ok = false;
  const int minutes = value.toInt(&ok);
  if (!value.isValid() || value.isNull() || !ok || minutes < 0 || minutes >= 24 * 60)
    return std::nullopt;
  return TimeOfDay{minutes / 60, minutes % 60};
}

// The inverse of timeOf: 9:05 becomes 9 * 60 + 5 = 545.
QVariant timeValue(const std::optional<TimeOfDay>& time) {
  if (!time)
    return {};
  return time->hour * 60 + time->minute;
}

// Unlike timeOf this sets no range, because a reminder may lie more than a day ahead: 2880 minutes
// passes unchanged.
std::optional<qint64> minutesOf(const QVariant& value) {
  bool ok = false;
  const qint64 minutes = value.toLongLong(&ok);
  if (!value.isValid() || value.isNull() || !ok)
    return std::nullopt;
  return minutes;
}

// A name that matches none of the three tests falls through to status, so a misspelt picker name
// shows the status options and raises no error.
Rules::EnumPicker pickerOf(const QString& name) {
  if (name == u"type")
    return Rules::EnumPicker::type;
  if (name == u"priority")
    return Rules::EnumPicker::priority;
  if (name == u"periodicity")
    return Rules::EnumPicker::periodicity;
  return Rules::EnumPicker::status;
}

// The switch names each mark without a default, which lets a compiler warn when a mark is added;
// the return after it serves none.
QString markName(Rules::LeadingMark mark) {
  switch (mark) {
    case Rules::LeadingMark::icon:
      return QStringLiteral("icon");
    case Rules::LeadingMark::dot:
      return QStringLiteral("dot");
    case Rules::LeadingMark::none:
      break;
  }
  return QStringLiteral("none");
}

// Shared by valueLook and rowLook, so both hand QML the same three keys.
QVariantMap lookMap(const Rules::ValueLook& look) {
  return {{QStringLiteral("label"), look.label},
          {QStringLiteral("icon"), look.icon},
          {QStringLiteral("colorRole"), look.colorRole}};
}

}  // namespace

double ActivityDetailFields::sectionSpacing(bool wide) const {
  return Rules::getActivityDetailSectionSpacing(wide);
}

QString ActivityDetailFields::sectionLabelText(const QString& title, bool wide) const {
  return Rules::sectionLabelText(title, wide);
}

// A title that passes becomes the empty text, so QML tests for emptiness, not for undefined.
QString ActivityDetailFields::validateTitle(const QString& text, bool russian) const {
  return Rules::validateTitle(text, russian).value_or(QString());
}

// An undefined firstDate sets no lower limit. Text that is incomplete or does not parse gives
// undefined, not an error; the error text comes from dateDone.
QVariant ActivityDetailFields::liveDate(const QString& text, const QVariant& firstDate) const {
  return dateValue(Rules::liveDate(text, dateOf(firstDate)));
}

QVariant ActivityDetailFields::liveTime(const QString& text) const {
  return timeValue(Rules::liveTime(text));
}

// The map holds a single key, either "value" or "error", so QML can decide by which one is
// present.
QVariantMap ActivityDetailFields::dateDone(const QString& text, const QVariant& firstDate,
                                           bool russian) const {
  const auto done = Rules::dateSheetDone(text, dateOf(firstDate), russian);
  if (done.value)
    return {{QStringLiteral("value"), dateValue(done.value)}};
  return {{QStringLiteral("error"), done.error}};
}

// Midnight comes back as the value 0, which JavaScript treats as false, so QML has to compare the
// value with undefined and not test it for truth.
QVariantMap ActivityDetailFields::timeDone(const QString& text, bool russian) const {
  const auto done = Rules::timeSheetDone(text, russian);
  if (done.value)
    return {{QStringLiteral("value"), timeValue(done.value)}};
  return {{QStringLiteral("error"), done.error}};
}

QString ActivityDetailFields::dateFieldText(const QVariant& date) const {
  return Rules::dateFieldText(dateOf(date));
}

QString ActivityDetailFields::timeFieldText(const QVariant& minutes) const {
  return Rules::timeFieldText(timeOf(minutes));
}

QString ActivityDetailFields::sectionDateText(const QVariant& date, bool russian) const {
  return Rules::sectionDateText(dateOf(date), russian);
}

QString ActivityDetailFields::sectionTimeText(const QVariant& minutes, const QString& timeFormat,
                                              bool russian) const {
  // Empty text means the settings are still loading. It has to stay none instead of being parsed,
  // so that the rule can apply its own format for that time.
  const std::optional<TimeFormat> format =
      timeFormat.isEmpty() ? std::nullopt : std::optional(timeFormatFromText(timeFormat));
  return Rules::sectionTimeText(timeOf(minutes), format, russian);
}

QVariantList ActivityDetailFields::reminderOptions(const QVariant& current, bool russian) const {
  // An undefined current value becomes none here and then matches the none entry below.
  const std::optional<qint64> selected = minutesOf(current);
  QVariantList options;
  for (const std::optional<qint64>& minutes : Rules::reminderChoices()) {
    // The minutes go out as a double, the number type of JavaScript; whole numbers of this size
    // are exact in it. The none entry carries an invalid QVariant, which differs from 0 minutes.
    options.append(QVariantMap{{QStringLiteral("value"), minutes ? QVariant(double(*minutes)) : QVariant()},
                               {QStringLiteral("label"), Rules::reminderPickerLabel(minutes, russian)},
                               {QStringLiteral("selected"), minutes == selected}});
  }
  return options;
}

QString ActivityDetailFields::notificationRowLabel(const QVariant& minutes, bool russian) const {
  return Rules::notificationRowLabel(minutesOf(minutes), russian);
}

// The entries keep the order of the rules and describe both the sheet and the menu form, so one
// call serves either. The "value" is the enum's stored position, the same kind of number as
// `current`.
QVariantList ActivityDetailFields::enumOptions(const QString& picker, int current, bool russian) const {
  QVariantList options;
  for (const Rules::EnumPickerOption& option : Rules::enumPickerOptions(pickerOf(picker), current, russian)) {
    options.append(QVariantMap{{QStringLiteral("value"), option.value},
                               {QStringLiteral("label"), option.label},
                               {QStringLiteral("selected"), option.selected},
                               {QStringLiteral("sheetMark"), markName(option.sheetMark)},
                               {QStringLiteral("sheetIcon"), option.sheetIcon},
                               {QStringLiteral("sheetDotSize"), option.sheetDotSize},
                               {QStringLiteral("menuMark"), markName(option.menuMark)},
                               {QStringLiteral("menuIcon"), option.menuIcon},
                               {QStringLiteral("menuDotSize"), option.menuDotSize},
                               {QStringLiteral("colorRole"), option.colorRole}});
  }
  return options;
}

QString ActivityDetailFields::enumTitle(const QString& picker, bool russian) const {
  return Rules::enumPickerTitle(pickerOf(picker), russian);
}

QVariantMap ActivityDetailFields::valueLook(const QString& picker, int value, bool russian) const {
  return lookMap(Rules::valueLook(pickerOf(picker), value, russian));
}

QVariantMap ActivityDetailFields::rowLook(const QString& picker, int value, bool russian) const {
  return lookMap(Rules::rowLook(pickerOf(picker), value, russian));
}

QVariantMap ActivityDetailFields::iconGlyph(const QString& name) const {
  // The style leaves as a plain int, so the numeric order of IconStyle is part of what QML depends
  // on.
  const StyledIconName styled = splitStyledIconName(name, IconStyle::regular);
  return {{QStringLiteral("name"), styled.name}, {QStringLiteral("style"), static_cast<int>(styled.style)}};
}

}  // namespace quelta

namespace quelta {

// The unit is clamped before the cast, so a number from QML cannot become an enum value out of
// range: -1 turns into 0, and a number above months turns into months.
QString ActivityDetailFields::customUnitLabel(int unit, bool russian) const {
  return ActivityRecurrenceRules::customUnitLabel(
      static_cast<ActivityDetailCustomUnit>(std::clamp(unit, 0, int(ActivityDetailCustomUnit::months))),
      russian);
}

QString ActivityDetailFields::intervalUnitLabel(int unit, int periodicity, bool russian) const {
  return ActivityRecurrenceRules::resolveIntervalUnitLabel(
      static_cast<ActivityDetailCustomUnit>(std::clamp(unit, 0, int(ActivityDetailCustomUnit::months))),
      static_cast<ActivityPeriodicity>(std::clamp(periodicity, 0, int(ActivityPeriodicity::custom))),
      russian);
}

QString ActivityDetailFields::endDateText(const QVariant& date, bool russian) const {
  return ActivityRecurrenceRules::endDateText(dateOf(date), russian);
}

QStringList ActivityDetailFields::weekdayLabels(bool russian) const {
  return ActivityRecurrenceRules::weekdayLabels(russian);
}

QVariantMap ActivityDetailFields::shownControls(int periodicity, int unit, const QVariant& pattern) const {
  // An absent pattern stays none; plain toInt would turn it into 0 and so into the first pattern.
  // A given one is held to 0..2 before the cast.
  const std::optional<MonthlyPattern> monthly =
      pattern.isValid() && !pattern.isNull()
          ? std::optional(static_cast<MonthlyPattern>(std::clamp(pattern.toInt(), 0, 2)))
          : std::nullopt;
  // Both positions are clamped as in the label methods above, so the controls and their labels
  // agree on what an odd number means.
  const auto shown = ActivityRecurrenceRules::shownControls(
      static_cast<ActivityPeriodicity>(std::clamp(periodicity, 0, int(ActivityPeriodicity::custom))),
      static_cast<ActivityDetailCustomUnit>(std::clamp(unit, 0, int(ActivityDetailCustomUnit::months))),
      monthly);
  return {{QStringLiteral("unitSelector"), shown.unitSelector},
          {QStringLiteral("interval"), shown.interval},
          {QStringLiteral("weekdays"), shown.weekdays},
          {QStringLiteral("monthlyPattern"), shown.monthlyPattern},
          {QStringLiteral("daysOfMonth"), shown.daysOfMonth},
          {QStringLiteral("weekOfMonth"), shown.weekOfMonth},
          {QStringLiteral("endBlock"), shown.endBlock}};
}

// Text without a usable number gives undefined, which keeps it apart from a typed 0.
QVariant ActivityDetailFields::stepperValue(const QString& text) const {
  const std::optional<qint64> value = ActivityRecurrenceRules::stepperValue(text);
  return value ? QVariant(int(*value)) : QVariant();
}

// Turns the QML maps into Activity objects, lets the link rules choose and flag them, and turns
// the survivors back into maps.
QVariantList ActivityDetailFields::linkPickerRows(const QVariantList& candidates, const QString& parentId,
                                                  const QStringList& relatedIds) const {
  QList<Activity> activities;
  for (const QVariant& candidate : candidates) {
    const QVariantMap map = candidate.toMap();
    // Just these four fields are filled and the rest keep their defaults, so a picker rule that
    // starts to read another field needs it copied here first.
    Activity a;
    a.id = map.value(QStringLiteral("id")).toString();
    a.title = map.value(QStringLiteral("title")).toString();
    // A missing key reads as 0, the first type, and a number out of range is clamped: 9 becomes 2.
    // The status below works the same way with 3 as its upper end.
    a.type = static_cast<ActivityType>(std::clamp(map.value(QStringLiteral("type")).toInt(), 0, 2));
    a.status = static_cast<ActivityStatus>(std::clamp(map.value(QStringLiteral("status")).toInt(), 0, 3));
    activities.append(a);
  }
  // QML passes an empty text for no parent; as none it cannot be compared with an id.
  const std::optional<QString> parent = parentId.isEmpty() ? std::nullopt : std::optional(parentId);
  QVariantList rows;
  // The status serves the choice of candidates and is not part of the rows sent back.
  for (const Activity& a : ActivityLinkRules::pickerCandidates(activities)) {
    const ActivityLinkRules::LinkFlags flags = ActivityLinkRules::linkFlags(a.id, parent, relatedIds);
    rows.append(QVariantMap{{QStringLiteral("id"), a.id},
                            {QStringLiteral("title"), a.title},
                            {QStringLiteral("type"), int(a.type)},
                            {QStringLiteral("linked"), flags.linked},
                            {QStringLiteral("canBeParent"), flags.canBeParent},
                            {QStringLiteral("canBeRelated"), flags.canBeRelated}});
  }
  return rows;
}

}  // namespace quelta

#include "moc_activity_detail_fields_qml.cpp"
