/*
 * Holds the fixed catalogue of icons and answers lookups between names, stored code points,
 * categories and drawable glyphs. The raw table is turned once into the category list, and the
 * flat name list and the icon-to-category index are both built from that. Two sets of code points
 * are kept apart: those in the raw table identify stored icons, while those used for drawing come
 * from the font tables and are found by name. The suffix and fill helpers at the end choose the
 * name and font to draw with, testing the font tables for a glyph.
 */
#include "shared/theme/icon_catalogue.h"

#include "icon_code_points.h"

#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Names must be plain Latin-1, since named() converts them as such.
struct RawIcon {
  const char* name;
  char32_t codePoint;
};

// The array size is fixed at eight. A ninth icon does not compile, but a missing one does, and
// leaves an entry with a null name and code point 0.
struct RawCategory {
  QString id;
  QString titleEn;
  QString titleRu;
  std::array<RawIcon, 8> icons;
};

// The order here is the order of iconCategories() and iconNameMap(). Stored code points resolve
// through these numbers, so changing one cuts off items saved with the old value.
const std::array<RawCategory, 10>& rawCategories() {
  static const std::array<RawCategory, 10> table{{
      {u"basic"_s,
       u"Basic"_s,
       u"Основные"_s,
       {{{"check_circle", 0xE159},
         {"favorite", 0xE25B},
         {"star", 0xE5F9},
         {"lightbulb", 0xE37B},
         {"flag", 0xE28E},
         {"bookmark", 0xE0F1},
         {"calendar_today", 0xE122},
         {"alarm", 0xE072}}}},
      {u"work"_s,
       u"Work & Study"_s,
       u"Работа и учёба"_s,
       {{{"work", 0xE6F2},
         {"school", 0xE559},
         {"laptop", 0xE367},
         {"book", 0xE0EF},
         {"library_books", 0xE377},
         {"assignment", 0xE0A5},
         {"description", 0xE1BF},
         {"edit_note", 0xF04F6}}}},
      {u"health"_s,
       u"Health"_s,
       u"Здоровье"_s,
       {{{"fitness_center", 0xE28D},
         {"spa", 0xE5D8},
         {"self_improvement", 0xE56F},
         {"favorite_border", 0xE25C},
         {"local_hospital", 0xE396},
         {"healing", 0xE304},
         {"medical_services", 0xE3D8},
         {"psychology", 0xE4EF}}}},
      {u"creativity"_s,
       u"Creativity"_s,
       u"Творчество"_s,
       {{{"palette", 0xE46B},
         {"brush", 0xE113},
         {"music_note", 0xE415},
         {"theater_comedy", 0xE654},
         {"photo_camera", 0xE4B6},
         {"movie", 0xE40D},
         {"draw", 0xF04F3},
         {"color_lens", 0xE17C}}}},
      {u"sport"_s,
       u"Sport"_s,
       u"Спорт"_s,
       {{{"sports_soccer", 0xE5F2},
         {"sports_basketball", 0xE5E6},
         {"sports_tennis", 0xE5F3},
         {"sports_baseball", 0xE5E5},
         {"pool", 0xE4DC},
         {"sports_martial_arts", 0xF056F},
         {"directions_run", 0xE1DC},
         {"directions_bike", 0xE1D2}}}},
      {u"travel"_s,
       u"Travel"_s,
       u"Путешествия"_s,
       {{{"flight", 0xE297},
         {"luggage", 0xE3C1},
         {"map", 0xE3C8},
         {"explore", 0xE248},
         {"public", 0xE4F0},
         {"terrain", 0xE648},
         {"beach_access", 0xE0D6},
         {"sailing", 0xE54D}}}},
      {u"finance"_s,
       u"Finance"_s,
       u"Финансы"_s,
       {{{"attach_money", 0xE0B2},
         {"account_balance", 0xE040},
         {"credit_card", 0xE19F},
         {"savings", 0xE553},
         {"currency_exchange", 0xF04DC},
         {"trending_up", 0xE67F},
         {"paid", 0xE46A},
         {"wallet", 0xF07D4}}}},
      {u"home"_s,
       u"Home & Household"_s,
       u"Дом и быт"_s,
       {{{"home", 0xE318},
         {"cleaning_services", 0xE167},
         {"kitchen", 0xE35E},
         {"local_laundry_service", 0xE398},
         {"checkroom", 0xE15D},
         {"dinner_dining", 0xE1D0},
         {"shower", 0xE5A0},
         {"bed", 0xE0D7}}}},
      {u"social"_s,
       u"Social"_s,
       u"Социальное"_s,
       {{{"people", 0xE486},
         {"group", 0xE2EB},
         {"family_restroom", 0xE257},
         {"person", 0xE491},
         {"groups", 0xE2EE},
         {"diversity_3", 0xF085C},
         {"volunteer_activism", 0xE6C6},
         {"handshake", 0xF06BE}}}},
      {u"tech"_s,
       u"Technology"_s,
       u"Технологии"_s,
       {{{"code", 0xE176},
         {"computer", 0xE185},
         {"phone_android", 0xE4A3},
         {"devices", 0xE1CB},
         {"bug_report", 0xE115},
         {"storage", 0xE609},
         {"cloud", 0xE16F},
         {"developer_mode", 0xE1C7}}}},
  }};
  return table;
}

// Icons that belong to no category, after the categorised ones.
constexpr std::array<RawIcon, 3> kUncategorised{
    {{"restaurant", 0xE532}, {"pets", 0xE4A1}, {"nature", 0xE41A}}};

// The font family and package stay at the IconData defaults. They count in comparisons, as does
// the direction flag, so lookups by icon match only values with the same fields.
NamedIcon named(const RawIcon& raw) {
  const QString name = QString::fromLatin1(raw.name);
  IconData icon;
  icon.codePoint = raw.codePoint;
  // Only these two point in a direction and so mirror in right-to-left text.
  icon.matchTextDirection = name == "assignment"_L1 || name == "trending_up"_L1;
  return {name, icon};
}

// Dart-style whole-number reading: optional surrounding white space, an optional sign, then decimal
// digits or "0x" and hexadecimal digits.
std::optional<qint64> readWholeNumber(const QString& text) {
  // A view into the text, so nothing is copied; the later steps only narrow it.
  QStringView s = QStringView(text).trimmed();
  bool negative = false;
  // Takes off one sign at most. In "+-5" the second sign stays and fails the digit check.
  if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
    negative = s.front() == u'-';
    s = s.mid(1);
  }
  int base = 10;
  // The length test keeps a bare "0x" out: it stays in base 10, where the x is refused.
  if (s.size() > 2 && s.front() == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s = s.mid(2);
  }
  // Reached for blank text and for a sign on its own.
  if (s.isEmpty())
    return std::nullopt;
  // Checked by hand because toLongLong would accept a further sign, so "--5" would otherwise read
  // as a number.
  for (QChar c : s) {
    const char16_t u = c.unicode();
    const bool digit = u >= u'0' && u <= u'9';
    const bool hexLetter = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    const bool ok = digit || (base == 16 && hexLetter);
    if (!ok)
      return std::nullopt;
  }
  bool ok = false;
  // Fails when the digits exceed the qint64 range. As the sign is already off, the value is never
  // negative and negating it cannot overflow; the price is that the lowest qint64 is refused too.
  const qint64 value = s.toLongLong(&ok, base);
  if (!ok)
    return std::nullopt;
  // For example, "-0x1F" sets the flag, reads 1F in base 16 as 31 and returns -31.
  return negative ? -value : value;
}

// Returns a view of the font's table without copying. A value outside the enum gives an empty
// span, in which every lookup fails.
std::span<const icon_fonts::NamedCodePoint> fontMap(IconStyle style) {
  switch (style) {
    case IconStyle::regular:
      return icon_fonts::kMaterialIconsRegular;
    case IconStyle::round:
      return icon_fonts::kMaterialIconsRound;
    case IconStyle::outlined:
      return icon_fonts::kMaterialIconsOutlined;
    case IconStyle::symbols:
      return icon_fonts::kMaterialSymbolsOutlined;
  }
  return {};
}

}  // namespace

const QList<IconCategory>& iconCategories() {
  // The lambda runs once, on the first call; later calls return the same list.
  static const QList<IconCategory> categories = [] {
    QList<IconCategory> out;
    for (const RawCategory& raw : rawCategories()) {
      IconCategory category{raw.id, raw.titleEn, raw.titleRu, {}};
      for (const RawIcon& icon : raw.icons)
        category.icons.append(named(icon));
      out.append(category);
    }
    return out;
  }();
  return categories;
}

// Relies on iconCategories(), which is built on demand by this call, so callers need no set order.
const QList<NamedIcon>& iconNameMap() {
  static const QList<NamedIcon> map = [] {
    QList<NamedIcon> out;
    for (const IconCategory& category : iconCategories())
      out.append(category.icons);
    for (const RawIcon& icon : kUncategorised)
      out.append(named(icon));
    return out;
  }();
  return map;
}

// insert replaces an existing entry, so an icon listed in two categories would belong to the later
// one.
const QHash<IconData, QString>& categoryIdByIcon() {
  static const QHash<IconData, QString> index = [] {
    QHash<IconData, QString> out;
    for (const IconCategory& category : iconCategories())
      for (const NamedIcon& icon : category.icons)
        out.insert(icon.icon, category.id);
    return out;
  }();
  return index;
}

// Tries the exact, case-sensitive name first and a number second. 0xE159 is 57689, so
// "check_circle", "0xE159" and "57689" all give the same icon.
std::optional<IconData> iconFromName(const std::optional<QString>& name) {
  if (!name)
    return std::nullopt;
  const QList<NamedIcon>& map = iconNameMap();
  for (const NamedIcon& entry : map)
    if (entry.name == *name)
      return entry.icon;
  const std::optional<qint64> number = readWholeNumber(*name);
  if (!number)
    return std::nullopt;
  // Widens the code point instead of narrowing the number, so a negative or huge number cannot
  // wrap round to a match.
  for (const NamedIcon& entry : map)
    if (static_cast<qint64>(entry.icon.codePoint) == *number)
      return entry.icon;
  return std::nullopt;
}

// Compares the whole icon, not just its code point: 0xE0A5 without the direction flag is not
// "assignment" and gives no name.
std::optional<QString> iconToName(const std::optional<IconData>& icon) {
  if (!icon)
    return std::nullopt;
  for (const NamedIcon& entry : iconNameMap())
    if (entry.icon == *icon)
      return entry.name;
  return std::nullopt;
}

// An unknown id comes back unchanged, so the caller still has something to show.
QString localizedIconCategoryLabel(const QString& categoryId, bool russian) {
  for (const IconCategory& category : iconCategories())
    if (category.id == categoryId)
      return russian ? category.titleRu : category.titleEn;
  return categoryId;
}

// These must equal the family names inside the font files, or Qt falls back to another font.
QString iconFontFamily(IconStyle style) {
  switch (style) {
    case IconStyle::regular:
      return u"Material Icons"_s;
    case IconStyle::round:
      return u"Material Icons Round"_s;
    case IconStyle::outlined:
      return u"Material Icons Outlined"_s;
    case IconStyle::symbols:
      return u"Material Symbols Outlined"_s;
  }
  return {};
}

// A binary search, so each font table must be sorted by name in byte order; an entry out of place
// may simply not be found.
std::optional<char32_t> glyphCodePoint(QStringView name, IconStyle style) {
  const std::span<const icon_fonts::NamedCodePoint> map = fontMap(style);
  const QByteArray key = name.toLatin1();
  // Points into key's buffer, so key has to stay alive for the whole search.
  const std::string_view wanted(key.constData(), static_cast<size_t>(key.size()));
  const auto it = std::ranges::lower_bound(map, wanted, {}, &icon_fonts::NamedCodePoint::name);
  // lower_bound gives the first name not less than the wanted one, which may be a different name,
  // hence the second test.
  if (it == map.end() || it->name != wanted)
    return std::nullopt;
  return it->codePoint;
}

QString glyphText(QStringView name, IconStyle style) {
  const std::optional<char32_t> codePoint = glyphCodePoint(name, style);
  if (!codePoint)
    return {};
  // A code point above 0xFFFF becomes a surrogate pair, so the text may be two QChars long for a
  // single glyph.
  return QString::fromUcs4(&*codePoint, 1);
}

// The style argument is used both to test whether the full name is itself an icon and as the
// result when no suffix is split off.
StyledIconName splitStyledIconName(const QString& name, IconStyle style) {
  const struct {
    QLatin1StringView suffix;
    IconStyle style;
  } suffixes[] = {{QLatin1StringView("_rounded"), IconStyle::round},
                  {QLatin1StringView("_outlined"), IconStyle::outlined}};
  for (const auto& entry : suffixes) {
    // A name that the given font has in full is kept whole, even if it ends like a style suffix.
    if (!name.endsWith(entry.suffix) || glyphCodePoint(name, style))
      continue;
    const QString base = name.chopped(entry.suffix.size());
    // The regular fallback is not checked, so the result may still have no glyph. One suffix at
    // most is removed.
    return {base, glyphCodePoint(base, entry.style) ? entry.style : IconStyle::regular};
  }
  return {name, style};
}

StyledIconName filledIconName(const QString& name, double fill) {
  // Only the name is used; the style the suffix asked for is dropped, as fill decides the font
  // here.
  const QString bare = splitStyledIconName(name, IconStyle::regular).name;
  const IconStyle wanted = fill >= 0.5 ? IconStyle::regular : IconStyle::symbols;
  // The fallback goes one way. At fill 0.8, a name missing from the regular font but present in
  // the symbols font switches to symbols; if both lack it, regular stays. Below 0.5 the result is
  // symbols in every case.
  const bool drawn = glyphCodePoint(bare, wanted) || !glyphCodePoint(bare, IconStyle::symbols);
  return {bare, drawn ? wanted : IconStyle::symbols};
}

}  // namespace quelta
