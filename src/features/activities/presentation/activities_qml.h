#pragma once

#include "features/activities/presentation/activity_values.h"
#include "shared/theme/app_colors.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// The rules of Quelta.Activities for its views. Dates cross as local date-times; only their calendar day
// is read. Modes cross by name: view modes "timeline" and "list", display modes "timeline", "days" and
// "calendar".
class ActivitiesQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ActivityRules)
  QML_SINGLETON

 public:
  using QObject::QObject;

  // { viewIsList, displayMode } the compact shell opens on; `order` is read only when `loaded`.
  Q_INVOKABLE QVariantMap initialMode(bool loaded, const QStringList& order) const;
  // { icon, selected, tap } with tap "list" or the display mode to switch to.
  Q_INVOKABLE QVariantMap modeSpec(const QString& displayMode, const QString& modeKey,
                                   const QString& viewMode) const;

  Q_INVOKABLE QString priorityLabel(int priority, bool russian) const;
  Q_INVOKABLE QString statusLabel(int status, bool russian) const;
  Q_INVOKABLE QString typeLabel(int type, bool russian) const;
  Q_INVOKABLE QString periodicityLabel(int periodicity, bool russian) const;

  // Year view: { monthsPerRow, cellSize }.
  Q_INVOKABLE QVariantMap yearLayout(double width) const;
  // The grid's weeks: [{ week, days: [{ date, day, inMonth, weekend, key }] }].
  Q_INVOKABLE QVariantList monthWeeks(int year, int month) const;
  Q_INVOKABLE QString dayKey(const QDateTime& day) const;
  // The day with a date pattern ("MMMM", "MMMM yyyy", "EEEE, d MMMM") in the language, its first letter
  // upper-cased.
  Q_INVOKABLE QString formatDay(const QDateTime& day, const QString& pattern, bool russian) const;
  Q_INVOKABLE QStringList weekdayLabels(bool russian) const;
  Q_INVOKABLE double monthRowHeight(int largestEntryCount) const;
  // "↳ " for a child.
  Q_INVOKABLE QString childMarker(const quelta::ActivityValue& activity) const;
  // The due time in the user's time format ("h12", "h24", "system"; empty while the settings load).
  Q_INVOKABLE QString timeText(const quelta::ActivityValue& activity, const QString& timeFormat,
                               bool russian) const;
  // The activity's own colour, else its type's (habit: success, task: accent, event: info).
  Q_INVOKABLE QColor typeColor(const quelta::ActivityValue& activity, const quelta::AppColors& colors) const;
  Q_INVOKABLE QDateTime addDays(const QDateTime& day, int days) const;
  Q_INVOKABLE QDateTime calendarDay(const QDateTime& day) const;
};

}  // namespace quelta
