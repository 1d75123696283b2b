/*
 * Answers QML's icon questions by passing them to the functions of the icon catalogue, and loads
 * the bundled fonts that draw the results. Drawing an icon takes two matching calls, one for the
 * text and one for the font family, so both must get the same name and the same style or fill.
 */
#include "shared/theme/icons.h"

#include "core/logging/logger.h"
#include "shared/theme/icon_catalogue.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace quelta {

// The cast carries only the number across, so Style and IconStyle must list their styles in the
// same order.
QString Icons::family(Style style) const {
  return iconFontFamily(static_cast<IconStyle>(style));
}

QString Icons::glyph(const QString& name, Style style) const {
  return glyphText(name, static_cast<IconStyle>(style));
}

QVariantMap Icons::styledName(const QString& name, Style style) const {
  const StyledIconName styled = splitStyledIconName(name, static_cast<IconStyle>(style));
  return {{QStringLiteral("name"), styled.name}, {QStringLiteral("style"), static_cast<int>(styled.style)}};
}

QString Icons::filledGlyph(const QString& name, double fill) const {
  const StyledIconName drawn = filledIconName(name, fill);
  return glyphText(drawn.name, drawn.style);
}

// Resolves the name and fill exactly as filledGlyph does, so the family belongs to the text that
// call returns.
QString Icons::filledFamily(const QString& name, double fill) const {
  return iconFontFamily(filledIconName(name, fill).style);
}

QString Icons::storedIconName(const QString& stored) const {
  return iconToName(iconFromName(stored)).value_or(QString());
}

QString Icons::categoryLabel(const QString& categoryId, bool russian) const {
  return localizedIconCategoryLabel(categoryId, russian);
}

QStringList Icons::categoryIds() const {
  QStringList ids;
  for (const IconCategory& category : iconCategories())
    ids.append(category.id);
  return ids;
}

// An unknown id gives an empty list. The scan does not stop at a match, so categories sharing an
// id would have their icons joined.
QStringList Icons::categoryIconNames(const QString& categoryId) const {
  QStringList names;
  for (const IconCategory& category : iconCategories())
    if (category.id == categoryId)
      for (const NamedIcon& icon : category.icons)
        names.append(icon.name);
  return names;
}

QStringList loadIconFonts() {
  static const Logger logger(u"Fonts"_s);
  QStringList families;
  for (const QString& file :
       {u"MaterialIcons-Regular.ttf"_s, u"MaterialIconsRound-Regular.ttf"_s,
        u"MaterialIconsOutlined-Regular.ttf"_s, u"MaterialSymbolsOutlined-Regular.ttf"_s}) {
    const QString path = u":/fonts/"_s + file;
    const int id = QFontDatabase::addApplicationFont(path);
    // addApplicationFont returns -1 on failure; that font is logged and left out so that the
    // others still load.
    if (id < 0) {
      logger.warning(u"Failed to load font "_s + path);
      continue;
    }
    // One font file can hold several families, so the result may be longer than the list of files.
    families.append(QFontDatabase::applicationFontFamilies(id));
  }
  return families;
}

}  // namespace quelta

#include "moc_icons.cpp"
