#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// The field rules of the activity detail form as QML calls them. Dates are local midnights, times minutes
// since midnight, none is undefined; pickers are named "status", "type", "priority", "periodicity".
class ActivityDetailFields : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ActivityDetailFields(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE double sectionSpacing(bool wide) const;

  // The recurrence controls' texts and the stepper's reading of its text (undefined reports nothing).
  Q_INVOKABLE QString customUnitLabel(int unit, bool russian) const;
  Q_INVOKABLE QString intervalUnitLabel(int unit, int periodicity, bool russian) const;
  Q_INVOKABLE QString endDateText(const QVariant& date, bool russian) const;
  Q_INVOKABLE QStringList weekdayLabels(bool russian) const;
  Q_INVOKABLE QVariant stepperValue(const QString& text) const;
  // { unitSelector, interval, weekdays, monthlyPattern, daysOfMonth, weekOfMonth, endBlock } for a
  // periodicity, custom unit and monthly pattern (undefined for none).
  Q_INVOKABLE QVariantMap shownControls(int periodicity, int unit, const QVariant& pattern) const;

  // The activity link picker's rows from candidates { id, title, type, status }: no completed or
  // cancelled ones; each { id, title, type, linked, canBeParent, canBeRelated }.
  Q_INVOKABLE QVariantList linkPickerRows(const QVariantList& candidates, const QString& parentId,
                                          const QStringList& relatedIds) const;
  Q_INVOKABLE QString sectionLabelText(const QString& title, bool wide) const;

  // The title's error before a save, empty when it passes.
  Q_INVOKABLE QString validateTitle(const QString& text, bool russian) const;

  // The live value of a typed text: a date or undefined.
  Q_INVOKABLE QVariant liveDate(const QString& text, const QVariant& firstDate) const;
  Q_INVOKABLE QVariant liveTime(const QString& text) const;
  // "Done": { value } to close with, or { error } to show.
  Q_INVOKABLE QVariantMap dateDone(const QString& text, const QVariant& firstDate, bool russian) const;
  Q_INVOKABLE QVariantMap timeDone(const QString& text, bool russian) const;
  Q_INVOKABLE QString dateFieldText(const QVariant& date) const;
  Q_INVOKABLE QString timeFieldText(const QVariant& minutes) const;
  // `timeFormat` is the settings' text ("h12", "h24", "system"), empty while they load.
  Q_INVOKABLE QString sectionDateText(const QVariant& date, bool russian) const;
  Q_INVOKABLE QString sectionTimeText(const QVariant& minutes, const QString& timeFormat, bool russian) const;

  // [{ value, label, selected }], none first.
  Q_INVOKABLE QVariantList reminderOptions(const QVariant& current, bool russian) const;
  Q_INVOKABLE QString notificationRowLabel(const QVariant& minutes, bool russian) const;

  // [{ value, label, selected, sheetMark, sheetIcon, sheetDotSize, menuMark, menuIcon, menuDotSize,
  // colorRole }]; marks are "none", "icon" or "dot".
  Q_INVOKABLE QVariantList enumOptions(const QString& picker, int current, bool russian) const;
  Q_INVOKABLE QString enumTitle(const QString& picker, bool russian) const;
  // { label, icon, colorRole } of a value, and of the wide row (its label and leading icon).
  Q_INVOKABLE QVariantMap valueLook(const QString& picker, int value, bool russian) const;
  Q_INVOKABLE QVariantMap rowLook(const QString& picker, int value, bool russian) const;

  // An icon name with a style suffix ("_rounded", "_outlined") as the bundled fonts draw it: { name, style }
  // with style 0 regular, 1 round, 2 outlined.
  Q_INVOKABLE QVariantMap iconGlyph(const QString& name) const;
};

}  // namespace quelta
