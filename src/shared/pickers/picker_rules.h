#pragma once

#include "core/domain/tag.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// What the icon sheet, the link pickers and the tag picker decide without a window.
namespace PickerRules {

// The 70 catalogue icons the icon sheet offers, by stored name, in the sheet's order.
const QStringList& iconSheetIconNames();
// The ten colours of the icon sheet's palette, as ARGB, in palette order.
const QList<quint32>& iconSheetPalette();

// A search field's text as a query: trimmed and lower-cased.
QString normalizedQuery(const QString& text);

// The icons of the sheet that a search text finds, in sheet order: by the stored name with blanks for
// underscores, or by the title of the icon's category in the interface language.
QStringList visibleSheetIcons(const QString& searchText, bool russian);

// Positions of the texts that contain the query (after normalising it), in order; all of them for an
// empty query.
QList<int> filterTexts(const QStringList& texts, const QString& searchText);

// The selection with `id` removed when present, else added.
QSet<QString> toggled(QSet<QString> selection, const QString& id);

// How the icon sheet is shown for a window width and whether the caller gave an anchor.
enum class SheetForm { bottomSheet, dialog, anchoredPanel };
SheetForm iconSheetForm(double windowWidth, bool hasAnchor);
// The link pickers: a dialog from 1024 logical pixels on, a bottom sheet below.
SheetForm linkPickerForm(double windowWidth);

// One row of a multi-selection picker.
struct PickerItem {
  QString id;
  QString title;
  QString iconName;
  QColor iconColor;
  QString subtitle;
  bool operator==(const PickerItem&) const = default;
};

// The tag picker's rows, in the tags' order: the tag's icon when its stored name is in the catalogue,
// else the price-tag glyph; its colour, else `defaultColor`.
QList<PickerItem> tagPickerItems(const QList<Tag>& tags, const QColor& defaultColor);
// A tag's colour, or the fallback when it has none.
QColor tagColor(const Tag& tag, const QColor& defaultColor);

}  // namespace PickerRules

}  // namespace quelta
