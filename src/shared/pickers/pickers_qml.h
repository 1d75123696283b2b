#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace quelta {

struct DayStatsSummary;

// The rules of Quelta.Pickers for its views: filters, forms, the month grid, the day summary and the
// content grid. Dates cross as local date-times; only their calendar day is read.
class PickersQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Pickers)
  QML_SINGLETON
  Q_PROPERTY(QStringList sheetIcons READ sheetIcons CONSTANT)
  Q_PROPERTY(QVariantList palette READ palette CONSTANT)

 public:
  using QObject::QObject;

  // The summary as DayStatsPanel reads it; breakdown types are "habit", "task" and "event".
  static QVariantMap summaryToVariant(const DayStatsSummary& summary);

  QStringList sheetIcons() const;
  QVariantList palette() const;

  Q_INVOKABLE QStringList visibleSheetIcons(const QString& searchText, bool russian) const;
  Q_INVOKABLE QVariantList filterTexts(const QStringList& texts, const QString& searchText) const;
  Q_INVOKABLE bool isQueryEmpty(const QString& searchText) const;
  // The selection with `id` removed when present, else appended.
  Q_INVOKABLE QStringList toggled(const QStringList& selection, const QString& id) const;
  // "bottomSheet", "dialog" or "anchoredPanel".
  Q_INVOKABLE QString iconSheetForm(double windowWidth, bool hasAnchor) const;
  Q_INVOKABLE QString linkPickerForm(double windowWidth) const;

  // Cells of {day, date, today, selected, weekend, disabled, tone}; tone is "disabled", "selected",
  // "today", "weekend" or "normal". `minDate` may be null.
  Q_INVOKABLE QVariantList monthCells(const QDateTime& month, const QDateTime& selected,
                                      const QDateTime& today, const QVariant& minDate) const;
  Q_INVOKABLE QDateTime firstOfMonth(const QDateTime& day) const;
  Q_INVOKABLE QDateTime stepMonth(const QDateTime& month, int delta) const;
  Q_INVOKABLE QDateTime monthAfterSelection(const QDateTime& shown, const QDateTime& previousSelected,
                                            const QDateTime& newSelected) const;
  Q_INVOKABLE QString monthTitle(const QDateTime& month, bool russian) const;
  Q_INVOKABLE QStringList weekdayLabels(bool russian) const;

  Q_INVOKABLE QString countsSentence(int completed, int planned, bool russian) const;
  // {titles, more} for the first `maxItems` of `titles`.
  Q_INVOKABLE QVariantMap listed(const QStringList& titles, int maxItems) const;

  Q_INVOKABLE double cardRadius(double windowWidth) const;
  Q_INVOKABLE QVariantMap cardPadding(double windowWidth) const;
  Q_INVOKABLE double cardBorderWidth(bool outlined, bool fillIsSurface) const;
  // {columns, tileWidth, tileHeight, spacing}; `mainAxisExtent` may be null.
  Q_INVOKABLE QVariantMap contentGrid(double windowWidth, double availableWidth,
                                      const QVariant& mainAxisExtent) const;
  // {maxLines, overflows} for a body in the given font family, pixel size, weight and line-height factor.
  Q_INVOKABLE QVariantMap fitPreviewBody(const QString& text, const QString& family, double pixelSize,
                                         int weight, double heightFactor, double width, double height) const;
};

}  // namespace quelta
