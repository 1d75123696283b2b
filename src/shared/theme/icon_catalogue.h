#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quelta {

// A catalogue icon: its stored code point in the catalogue's font family. The code points are the ids
// items were stored with, not those of the bundled font; glyphs are drawn by name (see glyphFor).
struct IconData {
  char32_t codePoint = 0;
  QString fontFamily = QStringLiteral("MaterialIcons");
  QString fontPackage;
  bool matchTextDirection = false;
  bool operator==(const IconData&) const = default;
};

inline size_t qHash(const IconData& icon, size_t seed = 0) noexcept {
  return qHashMulti(seed, static_cast<uint>(icon.codePoint), icon.fontFamily, icon.fontPackage,
                    icon.matchTextDirection);
}

struct NamedIcon {
  QString name;
  IconData icon;
};

struct IconCategory {
  QString id;
  QString titleEn;
  QString titleRu;
  QList<NamedIcon> icons;
};

// The 83 stored names in catalogue order: the ten categories' icons, then restaurant, pets and nature.
const QList<NamedIcon>& iconNameMap();
const QList<IconCategory>& iconCategories();
// Icon to category id, for the icon sheet's search; the three uncategorised icons have no entry.
const QHash<IconData, QString>& categoryIdByIcon();

// A stored name to its icon: an exact catalogue name, or a whole number naming a catalogue code point.
std::optional<IconData> iconFromName(const std::optional<QString>& name);
// The name to store for an icon; none for anything outside the catalogue.
std::optional<QString> iconToName(const std::optional<IconData>& icon);
QString localizedIconCategoryLabel(const QString& categoryId, bool russian);

// The bundled icon fonts, each drawn by icon name.
enum class IconStyle { regular, round, outlined, symbols };
QString iconFontFamily(IconStyle style);
// The glyph's code point in the bundled font of that style, or none when the font has no such icon.
std::optional<char32_t> glyphCodePoint(QStringView name, IconStyle style);
// The text that draws the named icon in the style's font; empty when the font lacks it.
QString glyphText(QStringView name, IconStyle style);

// A name may carry its font style as a suffix ("event_rounded", "flag_outlined"): the name without it
// and that style, or the regular font when the styled font lacks the icon. Other names keep `style`.
struct StyledIconName {
  QString name;
  IconStyle style;
};
StyledIconName splitStyledIconName(const QString& name, IconStyle style);
// The name without its style suffix and the font that draw an icon at `fill` (0..1): the filled (regular)
// font from a half up, the outlined symbols below it and wherever the filled font lacks the icon.
StyledIconName filledIconName(const QString& name, double fill);

}  // namespace quelta
