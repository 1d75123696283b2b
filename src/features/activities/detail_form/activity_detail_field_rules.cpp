/*
 * Holds the stateless text and choice rules of the activity form. Typed dates and times go through
 * one strict parser each, which the sheet functions wrap with trimming and an error message and
 * the live functions wrap with neither. Other functions write values back as text or word the
 * reminders. For the enum pickers, valueLook gives the label, icon and colour role of a value, and
 * rowLook and enumPickerOptions build on it. The language is passed in with every call that
 * returns wording.
 */
#include "features/activities/detail_form/activity_detail_field_rules.h"

#include "core/settings/time_formatting.h"
#include "features/activities/presentation/activity_visuals.h"
#include "shared/l10n/app_localizations.h"

#include <QStringList>

namespace quelta::ActivityDetailFieldRules {

namespace {

// The literals are UTF-8 bytes, so both go through fromUtf8; a Latin-1 conversion would break the
// Cyrillic text.
QString tr(bool russian, const char* english, const char* russianText) {
  return russian ? QString::fromUtf8(russianText) : QString::fromUtf8(english);
}

const AppLocalizations& l10nFor(bool russian) {
  return russian ? appLocalizationsRu() : appLocalizationsEn();
}

// Whole numbers only: a sign, a space or a letter makes the part fail.
std::optional<int> wholeNumber(const QString& part) {
  if (part.isEmpty())
    return std::nullopt;
  // Needed because toInt() alone accepts a leading sign and surrounding spaces, so "+5" or " 5"
  // would pass as 5.
  for (const QChar c : part) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
  }
  bool ok = false;
  // Digits alone can still overflow: "99999999999" does not fit an int, so ok turns false and the
  // part is refused.
  const int value = part.toInt(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

// Pads to at least two digits, so 7 becomes "07"; longer numbers are not cut.
QString twoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Pulls a number from outside into the enum's range before the cast: -1 becomes 0, and anything
// above `last` becomes `last`. This holds only while the enumerators run from 0 without gaps and
// `last` is the highest.
template <typename E>
E clampedEnum(int value, E last) {
  return static_cast<E>(std::clamp(value, 0, int(last)));
}

}  // namespace

double getActivityDetailSectionSpacing(bool wide) {
  return wide ? 18 : 20;
}

QString sectionLabelText(const QString& title, bool wide) {
  return wide ? title : title.toUpper();
}

// Returns the message to show, or none when the title is accepted.
std::optional<QString> validateTitle(const QString& text, bool russian) {
  if (text.isEmpty())
    return tr(russian, "Enter title", "Введите название");
  return std::nullopt;
}

// Reads day, month and year in that order, separated by dots. The number of digits is not checked
// here, so "5.3.2024" parses; the callers in this file add their own length check.
std::optional<CalendarDate> tryParseDate(const QString& text, const std::optional<CalendarDate>& firstDate) {
  const QStringList parts = text.split(u'.');
  if (parts.size() != 3)
    return std::nullopt;
  const auto day = wholeNumber(parts[0]);
  const auto month = wholeNumber(parts[1]);
  const auto year = wholeNumber(parts[2]);
  if (!day || !month || !year)
    return std::nullopt;
  // Keeps the numbers within bounds before a date is built from them; the exact length of the
  // month is checked after that.
  if (*year < 1900 || *year > 2100 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
    return std::nullopt;
  // For "31.02.2024" this gives 2 March, so the month and the day no longer match the typed ones.
  const CalendarDate date(*year, *month, *day);
  // A day the month does not have rolls over into the next month and is refused.
  if (date.year() != *year || date.month() != *month || date.day() != *day)
    return std::nullopt;
  // The first date itself is accepted; only earlier days are refused.
  if (firstDate && date.isBefore(*firstDate))
    return std::nullopt;
  return date;
}

std::optional<TimeOfDay> tryParseTime(const QString& text) {
  const QStringList parts = text.split(u':');
  if (parts.size() != 2)
    return std::nullopt;
  const auto hour = wholeNumber(parts[0]);
  const auto minute = wholeNumber(parts[1]);
  // No lower bound is needed, since wholeNumber never yields a negative. "24:00" is refused, and
  // the last time accepted is "23:59".
  if (!hour || !minute || *hour > 23 || *minute > 59)
    return std::nullopt;
  return TimeOfDay{*hour, *minute};
}

// The result carries either a date with an empty message or no date with a message, so a caller
// can tell a missing entry from an invalid one.
SheetDone<CalendarDate> dateSheetDone(const QString& text, const std::optional<CalendarDate>& firstDate,
                                      bool russian) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return {std::nullopt, tr(russian, "Enter date", "Введите дату")};
  // The length check refuses short forms such as "5.3.2024", which tryParseDate alone would take.
  // It counts the trimmed text, so spaces around a full date do no harm.
  const auto date = trimmed.size() == 10 ? tryParseDate(trimmed, firstDate) : std::nullopt;
  if (!date)
    return {std::nullopt, tr(russian, "Invalid date", "Неверная дата")};
  return {date, QString()};
}

// Works as dateSheetDone does, with a length of five: " 09:30 " is accepted after trimming, while
// "9:30" is invalid.
SheetDone<TimeOfDay> timeSheetDone(const QString& text, bool russian) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return {std::nullopt, tr(russian, "Enter time", "Введите время")};
  const auto time = trimmed.size() == 5 ? tryParseTime(trimmed) : std::nullopt;
  if (!time)
    return {std::nullopt, tr(russian, "Invalid time", "Неверное время")};
  return {time, QString()};
}

// Gives no message and does not trim, so an unfinished text is simply none. "1.5.2024" has 8
// characters and yields nothing, while "01.05.2024" yields the date.
std::optional<CalendarDate> liveDate(const QString& text, const std::optional<CalendarDate>& firstDate) {
  return text.size() == 10 ? tryParseDate(text, firstDate) : std::nullopt;
}

// "9:30" has four characters and gives none; "09:30" gives the time.
std::optional<TimeOfDay> liveTime(const QString& text) {
  return text.size() == 5 ? tryParseTime(text) : std::nullopt;
}

// Writes the form that tryParseDate reads. The zero padding matters: 5 March 2024 becomes
// "05.03.2024", whose 10 characters pass the length checks above.
QString dateFieldText(const std::optional<CalendarDate>& date) {
  if (!date)
    return {};
  return twoDigits(date->day()) + u'.' + twoDigits(date->month()) + u'.' +
         QStringLiteral("%1").arg(date->year(), 4, 10, QLatin1Char('0'));
}

// Padded for the same reason: 9 hours 5 minutes becomes "09:05", five characters long.
QString timeFieldText(const std::optional<TimeOfDay>& time) {
  if (!time)
    return {};
  return twoDigits(time->hour) + u':' + twoDigits(time->minute);
}

// Unlike dateFieldText, a missing date gives the word for the field as a placeholder, not an empty
// text.
QString sectionDateText(const std::optional<CalendarDate>& date, bool russian) {
  return date ? dateFieldText(date) : tr(russian, "Date", "Дата");
}

QString sectionTimeText(const std::optional<TimeOfDay>& time, std::optional<TimeFormat> format,
                        bool russian) {
  if (!time)
    return tr(russian, "Time", "Время");
  // Only the hour and the minute are written; the day under them does not show.
  const DateTime at = DateTime::local(2001, 1, 2, time->hour, time->minute);
  return DateFormattingX::formatTime(at, format, russian ? QStringLiteral("ru") : QStringLiteral("en"));
}

// Minutes before the start. None means no reminder at all and differs from 0, which reminds at the
// start itself.
QList<std::optional<qint64>> reminderChoices() {
  return {std::nullopt, 0, 5, 10, 15, 30, 60, 120, 1440};
}

// Worded for the values in reminderChoices, where whole hours are enough: 120 gives "2 h before".
// For lengths with odd minutes, notificationRowLabel keeps the remainder.
QString reminderPickerLabel(std::optional<qint64> minutes, bool russian) {
  if (!minutes)
    return tr(russian, "No notification", "Без уведомления");
  const qint64 m = *minutes;
  if (m == 0)
    return tr(russian, "At start time", "В момент начала");
  if (m < 60)
    return russian ? QStringLiteral("За %1 мин").arg(m) : QStringLiteral("%1 min before").arg(m);
  if (m == 60)
    return tr(russian, "1 hour before", "За 1 час");
  // Must come before the division into hours, or 1440 would read "24 h before".
  if (m >= 1440)
    return tr(russian, "1 day before", "За 1 день");
  return russian ? QStringLiteral("За %1 ч").arg(m / 60) : QStringLiteral("%1 h before").arg(m / 60);
}

// Splits any length into hours and minutes: 90 gives "1 h 30 min before" and 120 gives "2 h
// before". There is no wording for days, so 1440 reads "24 h before" here but "1 day before" in
// reminderPickerLabel.
QString notificationRowLabel(std::optional<qint64> minutes, bool russian) {
  if (!minutes)
    return tr(russian, "No notification", "Без уведомления");
  const qint64 m = *minutes;
  if (m == 0)
    return tr(russian, "At start time", "В момент начала");
  if (m < 60)
    return russian ? QStringLiteral("За %1 мин").arg(m) : QStringLiteral("%1 min before").arg(m);
  const qint64 hours = m / 60;
  const qint64 rest = m % 60;
  if (rest == 0)
    return russian ? QStringLiteral("За %1 ч").arg(hours) : QStringLiteral("%1 h before").arg(hours);
  return russian ? QStringLiteral("За %1 ч %2 мин").arg(hours).arg(rest)
                 : QStringLiteral("%1 h %2 min before").arg(hours).arg(rest);
}

// Returns a label, an icon name and a colour role name. The number is clamped to the picker's enum
// first, so an out-of-range value still gets the look of the nearest end.
ValueLook valueLook(EnumPicker picker, int value, bool russian) {
  const AppLocalizations& l10n = l10nFor(russian);
  switch (picker) {
    case EnumPicker::status: {
      const auto status = clampedEnum(value, ActivityStatus::cancelled);
      const QString label = ActivityVisuals::getStatusLabel(status, l10n);
      switch (status) {
        case ActivityStatus::notStarted:
          return {label, QStringLiteral("circle_outlined"), QStringLiteral("statusNotStarted")};
        case ActivityStatus::inProgress:
          return {label, QStringLiteral("play_circle_fill_rounded"), QStringLiteral("statusInProgress")};
        case ActivityStatus::completed:
          return {label, QStringLiteral("check_circle_rounded"), QStringLiteral("statusCompleted")};
        case ActivityStatus::cancelled:
          return {label, QStringLiteral("cancel_rounded"), QStringLiteral("statusCancelled")};
      }
      break;
    }
    case EnumPicker::type: {
      const auto type = clampedEnum(value, ActivityType::event);
      const QString label = ActivityVisuals::getDetailTypeLabel(type, l10n);
      switch (type) {
        case ActivityType::habit:
          return {label, QStringLiteral("loop_rounded"), QStringLiteral("taskAccent")};
        case ActivityType::task:
          return {label, QStringLiteral("task_alt_rounded"), QStringLiteral("taskAccent")};
        case ActivityType::event:
          return {label, QStringLiteral("event_rounded"), QStringLiteral("taskAccent")};
      }
      break;
    }
    case EnumPicker::priority: {
      const auto priority = clampedEnum(value, ActivityPriority::critical);
      const QString label = ActivityVisuals::getPriorityLabel(priority, l10n);
      switch (priority) {
        case ActivityPriority::low:
          return {label, QStringLiteral("keyboard_arrow_down_rounded"), QStringLiteral("priorityLow")};
        case ActivityPriority::medium:
          return {label, QStringLiteral("remove_rounded"), QStringLiteral("priorityMedium")};
        case ActivityPriority::high:
          return {label, QStringLiteral("keyboard_arrow_up_rounded"), QStringLiteral("priorityHigh")};
        case ActivityPriority::critical:
          return {label, QStringLiteral("priority_high_rounded"), QStringLiteral("priorityCritical")};
      }
      break;
    }
    case EnumPicker::periodicity: {
      const auto periodicity = clampedEnum(value, ActivityPeriodicity::custom);
      const QString label = ActivityVisuals::getPeriodicityLabel(periodicity, l10n);
      // Indexed by the enumerator's number, so the order must follow ActivityPeriodicity and a new
      // enumerator needs its icon at the same position. The clamp keeps the index between 0 and
      // custom, which the array has to cover.
      static const char* const icons[] = {
          "block_rounded",     "wb_sunny_rounded",       "work_outline",         "weekend",
          "view_week_rounded", "calendar_month_rounded", "auto_awesome_rounded", "tune_rounded"};
      return {label, QString::fromLatin1(icons[int(periodicity)]), QString()};
    }
  }
  // The switches have no default, so a compiler that warns about unhandled enumerators can point
  // out a new one; until it is handled, it gets this empty look.
  return {};
}

// The label and icon describe the field, not its value. Only status and priority let the value
// show, by borrowing its colour role from valueLook.
ValueLook rowLook(EnumPicker picker, int value, bool russian) {
  switch (picker) {
    case EnumPicker::status:
      return {tr(russian, "Status", "Статус"), QStringLiteral("check_circle_outline_rounded"),
              valueLook(picker, value, russian).colorRole};
    case EnumPicker::type:
      return {tr(russian, "Type", "Тип"), QStringLiteral("category_outlined"), QStringLiteral("taskAccent")};
    case EnumPicker::priority:
      return {tr(russian, "Priority", "Приоритет"), QStringLiteral("flag_outlined"),
              valueLook(picker, value, russian).colorRole};
    case EnumPicker::periodicity:
      return {tr(russian, "Recurrence", "Повторение"), QStringLiteral("repeat_rounded"), QString()};
  }
  return {};
}

// The Russian recurrence title differs from the label in rowLook, so the two texts cannot simply
// be merged.
QString enumPickerTitle(EnumPicker picker, bool russian) {
  switch (picker) {
    case EnumPicker::status:
      return tr(russian, "Status", "Статус");
    case EnumPicker::type:
      return tr(russian, "Type", "Тип");
    case EnumPicker::priority:
      return tr(russian, "Priority", "Приоритет");
    case EnumPicker::periodicity:
      return tr(russian, "Recurrence", "Повторяемость");
  }
  return {};
}

// Works in two steps: first the values to offer, in display order, then one option for each with
// its marks for the sheet and the menu.
QList<EnumPickerOption> enumPickerOptions(EnumPicker picker, int current, bool russian) {
  QList<int> offered;
  switch (picker) {
    case EnumPicker::status:
      // Cancelled is shown but never chosen in the form.
      offered = {int(ActivityStatus::notStarted), int(ActivityStatus::inProgress),
                 int(ActivityStatus::completed)};
      break;
    case EnumPicker::type:
      offered = {int(ActivityType::task), int(ActivityType::event), int(ActivityType::habit)};
      break;
    case EnumPicker::priority:
      offered = {int(ActivityPriority::low), int(ActivityPriority::medium), int(ActivityPriority::high),
                 int(ActivityPriority::critical)};
      break;
    case EnumPicker::periodicity:
      // Counts through the enum, so a periodicity added before custom is offered without a change
      // here, but it needs an icon in valueLook.
      for (int value = 0; value <= int(ActivityPeriodicity::custom); ++value)
        offered.append(value);
      break;
  }
  QList<EnumPickerOption> options;
  for (const int value : offered) {
    const ValueLook look = valueLook(picker, value, russian);
    EnumPickerOption option;
    option.value = value;
    option.label = look.label;
    // When the current status is cancelled, no option is selected, because that value is not in
    // the offered list.
    option.selected = value == current;
    switch (picker) {
      case EnumPicker::status:
        option.sheetMark = option.menuMark = LeadingMark::icon;
        option.sheetIcon = option.menuIcon = look.icon;
        option.colorRole = look.colorRole;
        break;
      // Only the menu gets a mark here, with icons of its own in place of those from valueLook;
      // the sheet fields and the colour role keep their defaults.
      case EnumPicker::type: {
        option.menuMark = LeadingMark::icon;
        const auto type = ActivityType(value);
        option.menuIcon = type == ActivityType::task    ? QStringLiteral("check_circle_outline_rounded")
                          : type == ActivityType::event ? QStringLiteral("event_rounded")
                                                        : QStringLiteral("repeat_rounded");
        break;
      }
      // Priorities show a coloured dot, so the icon from valueLook goes unused and only its colour
      // role is taken.
      case EnumPicker::priority:
        option.sheetMark = option.menuMark = LeadingMark::dot;
        option.sheetDotSize = 12;
        option.menuDotSize = 10;
        option.colorRole = look.colorRole;
        break;
      case EnumPicker::periodicity:
        option.sheetMark = option.menuMark = LeadingMark::icon;
        option.sheetIcon = option.menuIcon = look.icon;
        break;
    }
    options.append(option);
  }
  return options;
}

}  // namespace quelta::ActivityDetailFieldRules
