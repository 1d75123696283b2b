/*
 * Decides what the pickers list, how searches narrow it, and which form a picker takes for a
 * window width. Both searches pass their text through normalizedQuery first, so case and
 * surrounding blanks don't matter, and an empty query keeps everything in its original order. The
 * icon names and palette are fixed lists, built on first use and shared by reference; the other
 * functions return new values and leave their arguments as they were. Tag rows combine a tag's
 * stored icon name and colour with fallbacks for those that are missing or unknown.
 */
#include "shared/pickers/picker_rules.h"

#include "shared/theme/icon_catalogue.h"
#include "shared/widgets/view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace quelta::PickerRules {

// The order here is also the order of search results. visibleSheetIcons looks each name up in the
// catalogue to find its category; a name that isn't found there can still match by its own text.
const QStringList& iconSheetIconNames() {
  static const QStringList names{u"favorite"_s,
                                 u"fitness_center"_s,
                                 u"work"_s,
                                 u"school"_s,
                                 u"attach_money"_s,
                                 u"people"_s,
                                 u"home"_s,
                                 u"flight"_s,
                                 u"palette"_s,
                                 u"music_note"_s,
                                 u"sports_soccer"_s,
                                 u"spa"_s,
                                 u"psychology"_s,
                                 u"restaurant"_s,
                                 u"pets"_s,
                                 u"nature"_s,
                                 u"lightbulb"_s,
                                 u"star"_s,
                                 u"flag"_s,
                                 u"bookmark"_s,
                                 u"calendar_today"_s,
                                 u"alarm"_s,
                                 u"laptop"_s,
                                 u"book"_s,
                                 u"library_books"_s,
                                 u"assignment"_s,
                                 u"description"_s,
                                 u"edit_note"_s,
                                 u"local_hospital"_s,
                                 u"healing"_s,
                                 u"medical_services"_s,
                                 u"theater_comedy"_s,
                                 u"photo_camera"_s,
                                 u"movie"_s,
                                 u"draw"_s,
                                 u"color_lens"_s,
                                 u"sports_basketball"_s,
                                 u"sports_tennis"_s,
                                 u"pool"_s,
                                 u"directions_run"_s,
                                 u"directions_bike"_s,
                                 u"map"_s,
                                 u"explore"_s,
                                 u"public"_s,
                                 u"beach_access"_s,
                                 u"sailing"_s,
                                 u"account_balance"_s,
                                 u"credit_card"_s,
                                 u"savings"_s,
                                 u"trending_up"_s,
                                 u"paid"_s,
                                 u"wallet"_s,
                                 u"cleaning_services"_s,
                                 u"kitchen"_s,
                                 u"local_laundry_service"_s,
                                 u"dinner_dining"_s,
                                 u"shower"_s,
                                 u"bed"_s,
                                 u"group"_s,
                                 u"family_restroom"_s,
                                 u"volunteer_activism"_s,
                                 u"handshake"_s,
                                 u"code"_s,
                                 u"computer"_s,
                                 u"phone_android"_s,
                                 u"devices"_s,
                                 u"bug_report"_s,
                                 u"storage"_s,
                                 u"cloud"_s,
                                 u"developer_mode"_s};
  return names;
}

const QList<quint32>& iconSheetPalette() {
  static const QList<quint32> palette{0xFFE53935, 0xFFE8922A, 0xFFFFCC00, 0xFF00C853, 0xFF3D7FC4,
                                      0xFF4A6FD4, 0xFF9B6DCA, 0xFFE87CA0, 0xFF4EC9C9, 0xFF9E9E9E};
  return palette;
}

QString normalizedQuery(const QString& text) {
  return text.trimmed().toLower();
}

QStringList visibleSheetIcons(const QString& searchText, bool russian) {
  const QString query = normalizedQuery(searchText);
  if (query.isEmpty())
    return iconSheetIconNames();
  QStringList found;
  for (const QString& name : iconSheetIconNames()) {
    // The blanks go into a copy, so the result keeps the stored name: "edit note" finds and
    // returns edit_note.
    QString spaced = name;
    spaced.replace(u'_', u' ');
    bool keep = spaced.contains(query);
    if (!keep) {
      // The category is tried only when the name misses. A name without an icon, or an icon
      // without a category, gives constEnd and stays out of the results.
      const std::optional<IconData> icon = iconFromName(name);
      const auto category = icon ? categoryIdByIcon().constFind(*icon) : categoryIdByIcon().constEnd();
      if (category != categoryIdByIcon().constEnd())
        keep = localizedIconCategoryLabel(*category, russian).toLower().contains(query);
    }
    if (keep)
      found.append(name);
  }
  return found;
}

QList<int> filterTexts(const QStringList& texts, const QString& searchText) {
  const QString query = normalizedQuery(searchText);
  QList<int> kept;
  for (int i = 0; i < texts.size(); ++i) {
    // Positions are returned instead of texts, so the caller can map back to its own rows even
    // when texts repeat: "re" in Run, Read, Rest keeps 1 and 2.
    if (query.isEmpty() || texts[i].toLower().contains(query))
      kept.append(i);
  }
  return kept;
}

QSet<QString> toggled(QSet<QString> selection, const QString& id) {
  // QSet::remove reports whether the id was there, so one call decides between removing and
  // adding. The parameter is a copy, which leaves the caller's set unchanged.
  if (!selection.remove(id))
    selection.insert(id);
  return selection;
}

SheetForm iconSheetForm(double windowWidth, bool hasAnchor) {
  const WindowSizeClass size = sizeClassFor(windowWidth);
  if (size == WindowSizeClass::compact)
    return SheetForm::bottomSheet;
  // A compact window has already returned, whatever the anchor. Everything else that fails this
  // test, such as a wide window without an anchor, gets the dialog.
  if (hasAnchor && size == WindowSizeClass::wide)
    return SheetForm::anchoredPanel;
  return SheetForm::dialog;
}

SheetForm linkPickerForm(double windowWidth) {
  return isDesktopOverlay(sizeClassFor(windowWidth)) ? SheetForm::dialog : SheetForm::bottomSheet;
}

QColor tagColor(const Tag& tag, const QColor& defaultColor) {
  // The mask keeps the low 32 bits before the cast to QRgb. fromRgba honours the alpha byte, so a
  // stored value of 0x003D7FC4 would be fully transparent.
  return tag.color ? QColor::fromRgba(static_cast<QRgb>(*tag.color & 0xFFFFFFFF)) : defaultColor;
}

QList<PickerItem> tagPickerItems(const QList<Tag>& tags, const QColor& defaultColor) {
  QList<PickerItem> items;
  items.reserve(tags.size());
  for (const Tag& tag : tags) {
    // Translating the name to an icon and back leaves an unknown name without a value, which then
    // becomes "sell".
    const std::optional<QString> known = iconToName(iconFromName(tag.iconName));
    items.append({tag.id, tag.name, known.value_or(u"sell"_s), tagColor(tag, defaultColor), QString()});
  }
  return items;
}

}  // namespace quelta::PickerRules
