#pragma once

#include "core/domain/activity_enums.h"
#include "core/settings/settings.h"
#include "core/time/calendar_date.h"
#include "core/time/wall_clock.h"

#include <QList>
#include <QString>

#include <optional>

namespace quelta {

// The rules of the activity detail form's fields: what the typed dates and times mean, what each picker
// offers and how values read. Plain functions, so they are tested without a window.
namespace ActivityDetailFieldRules {

// The gap between two sections of the form.
double getActivityDetailSectionSpacing(bool wide);
// A group or section title as drawn: as written on wide windows, in capitals on narrow ones.
QString sectionLabelText(const QString& title, bool wide);

// The title's check before a save: "Enter title" for the empty text only (spaces pass), else none.
std::optional<QString> validateTitle(const QString& text, bool russian);

// A typed date "dd.MM.yyyy": exactly three whole numbers, year 1900..2100, a day that exists, and not
// before `firstDate` when one is given.
std::optional<CalendarDate> tryParseDate(const QString& text, const std::optional<CalendarDate>& firstDate);
// A typed 24-hour time "HH:mm": exactly two whole numbers, hour 0..23, minute 0..59.
std::optional<TimeOfDay> tryParseTime(const QString& text);

// What "Done" of a date or time sheet does with the field's text: closes with a value, or shows an error.
template <typename T>
struct SheetDone {
  std::optional<T> value;
  QString error;
  bool operator==(const SheetDone&) const = default;
};
SheetDone<CalendarDate> dateSheetDone(const QString& text, const std::optional<CalendarDate>& firstDate,
                                      bool russian);
SheetDone<TimeOfDay> timeSheetDone(const QString& text, bool russian);
// The live value of a sheet's field: only a complete text that parses.
std::optional<CalendarDate> liveDate(const QString& text, const std::optional<CalendarDate>& firstDate);
std::optional<TimeOfDay> liveTime(const QString& text);
// The field's first text: "05.03.2025" and "09:05", empty for none.
QString dateFieldText(const std::optional<CalendarDate>& date);
QString timeFieldText(const std::optional<TimeOfDay>& time);

// The schedule section's texts: "dd.MM.yyyy" or the placeholder "Date"; the time in the user's format
// (none while the settings load writes 24-hour) or the placeholder "Time".
QString sectionDateText(const std::optional<CalendarDate>& date, bool russian);
QString sectionTimeText(const std::optional<TimeOfDay>& time, std::optional<TimeFormat> format, bool russian);

// The reminder choice's values in order; none first.
QList<std::optional<qint64>> reminderChoices();
// The reminder choice's own entry labels ("1 hour before", "1 day before").
QString reminderPickerLabel(std::optional<qint64> minutes, bool russian);
// The reminder row's label ("1 h before", "24 h before", "1 h 30 min before").
QString notificationRowLabel(std::optional<qint64> minutes, bool russian);

enum class EnumPicker { status, type, priority, periodicity };
// How an option marks itself at its start.
enum class LeadingMark { none, icon, dot };

// One option of an enum picker, in both of its forms.
struct EnumPickerOption {
  int value = 0;  // the enum's stored position
  QString label;
  bool selected = false;
  LeadingMark sheetMark = LeadingMark::none;
  QString sheetIcon;
  double sheetDotSize = 0;
  LeadingMark menuMark = LeadingMark::none;
  QString menuIcon;
  double menuDotSize = 0;
  // The colour role of the mark (an AppColors member name), empty for the default icon colour.
  QString colorRole;
  bool operator==(const EnumPickerOption&) const = default;
};
// The options offered, in order, with the current value (a stored position) checked.
QList<EnumPickerOption> enumPickerOptions(EnumPicker picker, int current, bool russian);
QString enumPickerTitle(EnumPicker picker, bool russian);

// The look of an enum value on its row: icon and colour role.
struct ValueLook {
  QString label;
  QString icon;
  QString colorRole;
  bool operator==(const ValueLook&) const = default;
};
ValueLook valueLook(EnumPicker picker, int value, bool russian);
// The wide row's label, leading icon and that icon's colour role (which may follow the value).
ValueLook rowLook(EnumPicker picker, int value, bool russian);

}  // namespace ActivityDetailFieldRules

}  // namespace quelta
