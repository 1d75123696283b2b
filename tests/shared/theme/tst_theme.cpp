/*
 * Tests the theme from its colour tables up to the controller that chooses between light, dark
 * gray and black, plus the icon names and glyphs. The cubit tests run against an in-memory
 * settings source that can be told to fail or throw, which shows how the shown state and the
 * stored settings may drift apart. The icon tests keep two numberings apart: the code points
 * stored with an icon and those the font draws by. Tables of expected numbers pin values that
 * other code reads by position or name.
 */
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icon_catalogue.h"
#include "shared/theme/icons.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/theme_cubit.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// A Qt message handler is a plain function without a context pointer, so the lines have to be
// gathered in a global.
QStringList capturedLines;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
  capturedLines.append(message);
}

// Diverts Qt's messages for as long as the object lives. The member initialiser installs the
// handler and keeps the old one, the constructor then drops lines left by an earlier test, and the
// destructor puts the old handler back even when a failed check returns early.
struct CaptureLog {
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  CaptureLog() { capturedLines.clear(); }
  ~CaptureLog() { qInstallMessageHandler(previous); }
};

// Reads the set's fields in declaration order, so positions can be checked the way screens use them.
QVariant fieldAt(const AppColors& set, int position) {
  // Positions count from 1. The property offset skips whatever a base class declares, so position
  // 1 is the first property of AppColors itself.
  const QMetaObject& meta = AppColors::staticMetaObject;
  return meta.property(meta.propertyOffset() + position - 1).readOnGadget(&set);
}

}  // namespace

class TestTheme : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void colourSetsHoldEveryRoleInOrder_data();
  void colourSetsHoldEveryRoleInOrder();
  void blackSetDiffersFromDarkGrayInFiveColours();
  void completionColor_data();
  void completionColor();
  void colourRoutines();
  void themesShareComponentsAcrossDarkVariants();
  void typographyBySizeClass();
  void modeTextsReadExactly_data();
  void modeTextsReadExactly();
  void cubitReadsStoredChoice();
  void cubitKeepsDefaultsWhenReadFails();
  void cubitKeepsDefaultsWhenReadThrows();
  void settersShowAtOnceAndStoreEvenWhenStorageFails();
  void settingTheSameValueStillWrites();
  void controllerPicksThemeFromStateAndSystem();
  void catalogueIsConsistent();
  void iconFromNameReadsStoredTexts_data();
  void iconFromNameReadsStoredTexts();
  void iconToNameRejectsForeignGlyphs();
  void categoryLabels();
  void everyCatalogueNameHasAGlyph();
  void styleSuffixesChooseTheFont_data();
  void styleSuffixesChooseTheFont();
  void fillChoosesTheFont_data();
  void fillChoosesTheFont();
};

void TestTheme::colourSetsHoldEveryRoleInOrder_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<uint>("light");
  QTest::addColumn<uint>("darkGray");
  // Positions other screens read colours by; values from the published role table.
  QTest::newRow("base") << 1 << 0xFFFFFFFFu << 0xFF424242u;
  QTest::newRow("separator") << 3 << 0xFFE5E5EAu << 0xFF525252u;
  QTest::newRow("error") << 9 << 0xFFFF3B30u << 0xFFFF0000u;
  QTest::newRow("control fill") << 18 << 0xFFFFFFFFu << 0xFF1E1E1Eu;
  QTest::newRow("muted icon") << 21 << 0xFF8E8E93u << 0xFFB8B8B8u;
  QTest::newRow("surface") << 22 << 0xFFFFFFFFu << 0xFF2D2D2Du;
  QTest::newRow("page background") << 25 << 0xFFFFFFFFu << 0xFF1A1A1Au;
  QTest::newRow("task accent") << 26 << 0xFFFF9500u << 0xFFF08C00u;
  QTest::newRow("card") << 33 << 0xFFFFFFFFu << 0xFF2A2A2Au;
  QTest::newRow("overlay shadow") << 38 << 0x26000000u << 0x66000000u;
  // The dark value is fully transparent; colourRoutines expects tileEdge() to give no edge for the
  // dark sets.
  QTest::newRow("tile edge") << 44 << 0x80E5E5EAu << 0x00000000u;
  QTest::newRow("pressed highlight") << 50 << 0x12000000u << 0x14FFFFFFu;
  QTest::newRow("last") << 64 << 0x12000000u << 0x14FFFFFFu;
}

void TestTheme::colourSetsHoldEveryRoleInOrder() {
  QFETCH(int, position);
  QFETCH(uint, light);
  QFETCH(uint, darkGray);
  // Adding or removing a role changes this count; together with the rows it guards against a shift
  // in position that would hand screens a wrong colour.
  QCOMPARE(AppColors::staticMetaObject.propertyCount() - AppColors::staticMetaObject.propertyOffset(), 64);
  QCOMPARE(fieldAt(AppColors::light(), position).value<QColor>().rgba(), light);
  QCOMPARE(fieldAt(AppColors::darkGray(), position).value<QColor>().rgba(), darkGray);
  // Positions 35 and 36 hold fractions, not colours. The same 0.78 and 0.22 turn up in the blends
  // worked out in colourRoutines.
  QCOMPARE(fieldAt(AppColors::light(), 35).toDouble(), 0.78);
  QCOMPARE(fieldAt(AppColors::darkGray(), 36).toDouble(), 0.22);
}

void TestTheme::blackSetDiffersFromDarkGrayInFiveColours() {
  const QMetaObject& meta = AppColors::staticMetaObject;
  QStringList differing;
  // Walks the properties by reflection, so a newly added role is compared too. The names come out
  // in declaration order, which the expected list has to follow.
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
    const QMetaProperty p = meta.property(i);
    if (p.readOnGadget(&AppColors::black()) != p.readOnGadget(&AppColors::darkGray()))
      differing.append(QString::fromLatin1(p.name()));
  }
  QCOMPARE(differing, (QStringList{u"background"_s, u"raisedSurface"_s, u"backgroundDeep"_s, u"canvasDot"_s,
                                   u"tabStripBackground"_s}));
  QCOMPARE(AppColors::black().background.rgba(), 0xFF000000u);
}

void TestTheme::completionColor_data() {
  QTest::addColumn<int>("done");
  QTest::addColumn<int>("total");
  QTest::addColumn<double>("t");  // -1: none, 2: the success colour
  QTest::newRow("nothing to do") << 0 << 0 << -1.0;
  // The value 2 lies outside the blend range and marks the finished state; having done more than
  // the total counts as finished too.
  QTest::newRow("all done") << 3 << 3 << 2.0;
  QTest::newRow("more than all") << 4 << 3 << 2.0;
  // The blend starts at 0.2, not 0, so an untouched day already shows a tint. Both rows fit 0.2 +
  // 0.8 × done / total: 0 of 4 gives 0.2 and 2 of 4 gives 0.6.
  QTest::newRow("none done") << 0 << 4 << 0.2;
  QTest::newRow("half done") << 2 << 4 << 0.6;
}

void TestTheme::completionColor() {
  QFETCH(int, done);
  QFETCH(int, total);
  QFETCH(double, t);
  const AppColors& c = AppColors::light();
  const std::optional<QColor> color = c.completionColor(done, total);
  if (t < 0) {
    // With a total of 0 there is no share to work out, so callers must be ready for an empty
    // result.
    QVERIFY(!color);
  } else if (t > 1) {
    QCOMPARE(color, std::optional<QColor>(c.success));
  } else {
    QVERIFY(color);
    // This follows lerpColor whatever it returns; the red channel below is compared with fixed
    // numbers so that an error in the blend itself shows up.
    QCOMPARE(*color, lerpColor(c.surfaceVariant, c.taskAccent, t));
    // 0xF9 blended towards 0xFF at 0.2 and 0.6: 250.2 and 252.6
    QCOMPARE(color->red(), t < 0.5 ? 0xFA : 0xFD);
  }
}

void TestTheme::colourRoutines() {
  const AppColors& light = AppColors::light();
  QCOMPARE(light.tileEdge(), std::optional<TileEdge>(TileEdge{1, QColor::fromRgba(0x80E5E5EA)}));
  // Both dark sets give no edge, so callers have to test the optional before drawing one.
  QVERIFY(!AppColors::darkGray().tileEdge());
  QVERIFY(!AppColors::black().tileEdge());

  const QColor red = QColor::fromRgba(0xFFFF0000);
  // 78 % of the way from red to white: green and blue 0.78 × 255 = 198.9
  QCOMPARE(light.softFill(red), QColor(255, 199, 199));
  QCOMPARE(AppColors::darkGray().accentChip(red).alpha(), 56);  // 0.22 × 255
  QCOMPARE(light.tintedPlate(red), QColor(0xFC, 0x7D, 0x7E));
  // An alpha of 38 out of 255 is about 15 %.
  QCOMPARE(faded(red, FadeLevel::wash).alpha(), 38);
  // rgb() leaves out the alpha, so this checks that fading keeps the colour itself.
  QCOMPARE(faded(red, FadeLevel::heavy).rgb(), red.rgb());
  QCOMPARE(fadeOpacity(FadeLevel::soft), 0.4);
  QCOMPARE(AppShadows::pulseGlow(red, 1).constFirst().color.alpha(), 77);  // 0.3 × 255
  QCOMPARE(AppShadows::elevation(red).constFirst().offset, QPointF(0, 4));
  QCOMPARE(AppGradients::dayProgress(light).stops.size(), 3);
}

void TestTheme::themesShareComponentsAcrossDarkVariants() {
  const AppTheme& dark = AppThemeBuilder::darkTheme();
  const AppTheme& black = AppThemeBuilder::blackTheme();
  // Addresses are compared, not values: the lookup has to return the same long-lived object, not a
  // copy.
  QCOMPARE(&AppThemeBuilder::darkThemeFor(DarkVariant::gray), &dark);
  QCOMPARE(&AppThemeBuilder::darkThemeFor(DarkVariant::black), &black);
  // The black variant differs in its AppColors set, while scheme, text, card and dialog stay equal
  // to the gray one. A change to one of these in a single dark theme fails here.
  QVERIFY(black.scheme == dark.scheme);
  QVERIFY(black.text == dark.text);
  QVERIFY(black.card == dark.card);
  QVERIFY(black.dialog == dark.dialog);
  QCOMPARE(black.colors, AppColors::black());

  const AppTheme& light = AppThemeBuilder::lightTheme();
  QCOMPARE(light.scheme.secondary.rgba(), 0xFF9747FFu);
  QCOMPARE(dark.scheme.secondary.rgba(), 0xFFBF5AF2u);
  QCOMPARE(light.scheme.onPrimary, QColor(Qt::white));
  QCOMPARE(dark.scheme.onPrimary, QColor(Qt::black));
  QCOMPARE(light.card.elevation, 2.0);
  QCOMPARE(dark.card.edgeWidth, 1.0);
  QCOMPARE(light.text.bodyMedium.color, AppColors::light().textSecondary);
  QCOMPARE(light.text.labelSmall.height, 0.0);
}

void TestTheme::typographyBySizeClass() {
  const AppTheme& theme = AppThemeBuilder::lightTheme();
  // The flag selects the smaller page title: 34 with true against 38 with false.
  QCOMPARE(AppTypography::pageTitle(theme, true).size, 34.0);
  QCOMPARE(AppTypography::pageTitle(theme, false).size, 38.0);
  QCOMPARE(AppTypography::pageTitle(theme, false).weight, 700);
  // With true the theme's own style comes back unchanged; with false the size becomes 14.
  QCOMPARE(AppTypography::titleLarge(theme, true), theme.text.titleLarge);
  QCOMPARE(AppTypography::titleLarge(theme, false).size, 14.0);
}

void TestTheme::modeTextsReadExactly_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<AppThemeMode>("mode");
  QTest::newRow("light") << u"light"_s << AppThemeMode::light;
  QTest::newRow("dark") << u"dark"_s << AppThemeMode::dark;
  QTest::newRow("system") << u"system"_s << AppThemeMode::system;
  // Matching is exact, without case folding or trimming, and text that is not recognised falls
  // back to system.
  QTest::newRow("capitals") << u"DARK"_s << AppThemeMode::system;
  QTest::newRow("empty") << QString() << AppThemeMode::system;
  QTest::newRow("padded") << u" dark"_s << AppThemeMode::system;
}

void TestTheme::modeTextsReadExactly() {
  QFETCH(QString, text);
  QFETCH(AppThemeMode, mode);
  QCOMPARE(fromSettingsString(text), mode);
  // The round trip starts from the mode, not the text, because "DARK" reads as system and could
  // not come back as it was.
  QCOMPARE(fromSettingsString(toSettingsString(mode)), mode);
}

void TestTheme::cubitReadsStoredChoice() {
  auto fresh = std::make_shared<InMemoryThemeSettingsSource>();
  ThemeCubit defaults(fresh);
  // The in-memory source answers without suspending, so loading is over when the constructor
  // returns and the state can be read without waiting.
  QVERIFY(defaults.initialLoad().isFinished());
  QCOMPARE(defaults.state(),
           (ThemeState{AppThemeMode::system, DarkVariant::black, KnowledgeEditorBackground::gray}));

  auto stored = std::make_shared<InMemoryThemeSettingsSource>(
      ThemeSettings{u"dark"_s, DarkVariant::gray, KnowledgeEditorBackground::matchTheme});
  ThemeCubit cubit(stored);
  QCOMPARE(cubit.currentTheme(), AppThemeMode::dark);
  QCOMPARE(cubit.state().darkVariant, DarkVariant::gray);
  QCOMPARE(cubit.knowledgeEditorBackground(), KnowledgeEditorBackground::matchTheme);
}

void TestTheme::cubitKeepsDefaultsWhenReadFails() {
  CaptureLog log;
  // The source holds "dark", which is not the default, so a cubit that used the stored value
  // despite the failure would be noticed.
  auto source = std::make_shared<InMemoryThemeSettingsSource>(ThemeSettings{u"dark"_s});
  source->failReads = CacheFailure(u"disk gone"_s);
  ThemeCubit cubit(source);
  QVERIFY(cubit.initialLoad().isFinished());
  QCOMPARE(cubit.state(), ThemeState{});
  // The whole list is compared, so a failed read has to log this one line and nothing else.
  QCOMPARE(capturedLines,
           QStringList{u"\u26A0\uFE0F [ThemeCubit] Theme load failed; keeping the default: disk gone"_s});
}

void TestTheme::cubitKeepsDefaultsWhenReadThrows() {
  CaptureLog log;
  auto source = std::make_shared<InMemoryThemeSettingsSource>(ThemeSettings{u"dark"_s});
  source->throwOnRead = true;
  ThemeCubit cubit(source);
  QVERIFY(cubit.initialLoad().isFinished());
  QCOMPARE(cubit.state(), ThemeState{});
  // value() yields an empty string when a line is missing, so the test fails on the comparison
  // instead of stopping on a bad index.
  QCOMPARE(capturedLines.value(0), u"\u274C [ThemeCubit] Theme load threw; keeping the default"_s);
  QCOMPARE(capturedLines.value(1), u"Error: settings store unavailable"_s);
}

void TestTheme::settersShowAtOnceAndStoreEvenWhenStorageFails() {
  auto source = std::make_shared<InMemoryThemeSettingsSource>();
  ThemeCubit cubit(source);
  QList<ThemeState> seen;
  // The callback holds a reference to the local list, so the subscription is cancelled before the
  // test ends.
  auto subscription = cubit.stream().listen([&seen](const ThemeState& s) { seen.append(s); });

  // A failing read is enough to stop the write: the setter still shows dark at once, but the store
  // counts no writes.
  source->failReads = CacheFailure(u"locked"_s);
  QCoro::waitFor(cubit.setTheme(AppThemeMode::dark));
  QCOMPARE(cubit.currentTheme(), AppThemeMode::dark);
  QCOMPARE(source->writes(), 0);

  // The next start reads what is stored, not what was shown.
  source->failReads.reset();
  ThemeCubit nextStart(source);
  QCOMPARE(nextStart.currentTheme(), AppThemeMode::system);

  QCoro::waitFor(cubit.setDarkVariant(DarkVariant::gray));
  QCoro::waitFor(cubit.setKnowledgeEditorBackground(KnowledgeEditorBackground::matchTheme));
  // The theme is still "system" although dark is shown. The two later setters stored their own
  // field and left the others as they were in the store, so the earlier lost choice was not
  // written along with them.
  QCOMPARE(source->settings(),
           (ThemeSettings{u"system"_s, DarkVariant::gray, KnowledgeEditorBackground::matchTheme}));
  QCoreApplication::sendPostedEvents();
  // Listeners may hear of a state later than the setter returns, hence the polling. One state per
  // setter makes three.
  QTRY_COMPARE(seen.size(), 3);
  QCOMPARE(seen.last(),
           (ThemeState{AppThemeMode::dark, DarkVariant::gray, KnowledgeEditorBackground::matchTheme}));
  QCoro::waitFor(subscription.cancel());
}

void TestTheme::settingTheSameValueStillWrites() {
  auto source = std::make_shared<InMemoryThemeSettingsSource>();
  ThemeCubit cubit(source);
  // System and black are already the current values, yet both calls must reach the store. An early
  // return for unchanged values would leave the count at 0.
  QCoro::waitFor(cubit.setTheme(AppThemeMode::system));
  QCoro::waitFor(cubit.setDarkVariant(DarkVariant::black));
  QCOMPARE(source->writes(), 2);
}

void TestTheme::controllerPicksThemeFromStateAndSystem() {
  auto cubit = std::make_shared<ThemeCubit>(std::make_shared<InMemoryThemeSettingsSource>());
  ThemeController controller(cubit);
  QSignalSpy themeChanged(&controller, &ThemeController::themeChanged);
  // Gives the test a known start, whatever the system setting was taken to be.
  controller.setSystemDark(false);
  QCOMPARE(controller.colors(), AppColors::light());

  controller.setSystemDark(true);  // system mode follows the system, black variant by default
  QCOMPARE(controller.colors(), AppColors::black());
  controller.setDarkVariant(ThemeController::Variant::Gray);
  QCOMPARE(controller.colors(), AppColors::darkGray());
  controller.setTheme(ThemeController::Mode::Light);
  QCOMPARE(controller.colors(), AppColors::light());
  QCOMPARE(cubit->currentTheme(), AppThemeMode::light);
  controller.setTheme(ThemeController::Mode::Dark);
  // An explicit Dark mode outranks the system setting, so this call must not change the theme.
  controller.setSystemDark(false);
  QVERIFY(controller.dark());
  // The four signals match the four changes of colour set: black, dark gray, light and dark gray
  // again. The closing setSystemDark(false) adds none.
  QCOMPARE(themeChanged.count(), 4);
}

void TestTheme::catalogueIsConsistent() {
  const QList<NamedIcon>& map = iconNameMap();
  QCOMPARE(map.size(), 83);
  QSet<QString> names;
  QSet<char32_t> codePoints;
  for (const NamedIcon& entry : map) {
    names.insert(entry.name);
    codePoints.insert(entry.icon.codePoint);
    // Looking up by icon and by name must undo each other, which works only while names and code
    // points are unique; the set sizes below check that.
    QCOMPARE(iconToName(entry.icon), std::optional<QString>(entry.name));
    QCOMPARE(iconFromName(entry.name), std::optional<IconData>(entry.icon));
    // These two icons are the ones flagged to mirror in right-to-left text.
    QCOMPARE(entry.icon.matchTextDirection, entry.name == "assignment"_L1 || entry.name == "trending_up"_L1);
  }
  QCOMPARE(names.size(), 83);
  QCOMPARE(codePoints.size(), 83);
  QCOMPARE(map.first().name, u"check_circle"_s);
  QCOMPARE(map.last().name, u"nature"_s);
  QCOMPARE(iconCategories().size(), 10);
  // Of the 83 icons, 80 belong to a category; the three named below have a name but no category,
  // so a lookup by icon may find nothing.
  QCOMPARE(categoryIdByIcon().size(), 80);
  for (const char* loose : {"restaurant", "pets", "nature"})
    QVERIFY(!categoryIdByIcon().contains(*iconFromName(QString::fromLatin1(loose))));
  QCOMPARE(categoryIdByIcon().value(*iconFromName(u"wallet"_s)), u"finance"_s);
}

void TestTheme::iconFromNameReadsStoredTexts_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("isNone");
  QTest::addColumn<QString>("name");
  // A null string in this column stands for "no value stored"; the test turns it into an empty
  // optional.
  QTest::newRow("none") << QString() << true << QString();
  QTest::newRow("empty") << u""_s << true << QString();
  QTest::newRow("name") << u"edit_note"_s << false << u"edit_note"_s;
  QTest::newRow("other case") << u"Check_Circle"_s << true << QString();
  // 0xE159 is 57689 in decimal, so this row and the next name the same icon in two notations.
  QTest::newRow("decimal code point") << u"57689"_s << false << u"check_circle"_s;
  QTest::newRow("hex code point") << u"0xE159"_s << false << u"check_circle"_s;
  // Spaces around a number and a plus sign are accepted, unlike the padded mode text above, which
  // is rejected.
  QTest::newRow("padded with sign") << u" +57689 "_s << false << u"check_circle"_s;
  // This value needs more than 16 bits, so code that squeezed it into a single QChar would lose
  // the icon.
  QTest::newRow("code point above plane 0") << u"984310"_s << false << u"edit_note"_s;  // 0xF04F6
  QTest::newRow("number outside") << u"12"_s << true << QString();
  QTest::newRow("negative") << u"-57689"_s << true << QString();
  // This is the number the font uses for check_circle. Stored texts use the other numbering, so it
  // must not be recognised.
  QTest::newRow("font's own code point") << u"59500"_s << true << QString();  // 0xE86C
  QTest::newRow("not a number") << u"57689x"_s << true << QString();
  QTest::newRow("bare prefix") << u"0x"_s << true << QString();
  // The number does not fit into 64 bits; it has to be refused, not wrapped round to some valid
  // code point.
  QTest::newRow("too large") << u"99999999999999999999999"_s << true << QString();
}

void TestTheme::iconFromNameReadsStoredTexts() {
  QFETCH(QString, stored);
  QFETCH(bool, isNone);
  QFETCH(QString, name);
  const std::optional<QString> input = stored.isNull() ? std::nullopt : std::optional<QString>(stored);
  const std::optional<IconData> icon = quelta::iconFromName(input);
  QCOMPARE(!icon, isNone);
  // Compares by name, so a decimal or hex text is shown to lead to the same entry as the name
  // would.
  if (icon)
    QCOMPARE(iconToName(icon), std::optional<QString>(name));
}

void TestTheme::iconToNameRejectsForeignGlyphs() {
  QVERIFY(!iconToName(std::nullopt));
  // The code point belongs to check_circle but the font family does not, so the number alone is
  // not enough for a match.
  IconData outlined;
  outlined.codePoint = 0xE159;
  outlined.fontFamily = u"MaterialIconsOutlined"_s;
  QVERIFY(!iconToName(outlined));
  IconData mirrored = *iconFromName(u"check_circle"_s);
  // A differing direction flag also prevents the match: the lookup looks at the flag as well as at
  // the number.
  mirrored.matchTextDirection = true;
  QVERIFY(!iconToName(mirrored));
  IconData fontCodePoint;
  fontCodePoint.codePoint = 0xE86C;
  QVERIFY(!iconToName(fontCodePoint));
}

void TestTheme::categoryLabels() {
  QCOMPARE(localizedIconCategoryLabel(u"home"_s, false), u"Home & Household"_s);
  QCOMPARE(localizedIconCategoryLabel(u"home"_s, true), u"Дом и быт"_s);
  // An unknown category id comes back as it is, so the result is not empty for it.
  QCOMPARE(localizedIconCategoryLabel(u"garden"_s, true), u"garden"_s);
}

void TestTheme::everyCatalogueNameHasAGlyph() {
  // The stored code points are not the font's; drawing goes by name, so each name must exist in the font.
  for (const NamedIcon& entry : iconNameMap())
    QVERIFY2(glyphCodePoint(entry.name, IconStyle::regular), qPrintable(entry.name));
  // The catalogue stores 0xE159 for this icon while the font has it at 0xE86C, so drawing by the
  // stored number would show a different sign or none.
  QCOMPARE(glyphCodePoint(u"check_circle", IconStyle::regular), std::optional<char32_t>(0xE86C));
  QCOMPARE(glyphCodePoint(u"add", IconStyle::round), std::optional<char32_t>(0xE145));
  QVERIFY(!glyphCodePoint(u"no_such_icon", IconStyle::symbols));
  QCOMPARE(glyphText(u"check_circle", IconStyle::symbols), QString(QChar(0xE86C)));
}

void TestTheme::styleSuffixesChooseTheFont_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<IconStyle>("style");
  QTest::addColumn<QString>("drawnName");
  QTest::addColumn<IconStyle>("drawnStyle");
  QTest::newRow("rounded") << u"chevron_left_rounded"_s << IconStyle::regular << u"chevron_left"_s
                           << IconStyle::round;
  QTest::newRow("outlined") << u"flag_outlined"_s << IconStyle::regular << u"flag"_s << IconStyle::outlined;
  QTest::newRow("plain name keeps its style")
      << u"add"_s << IconStyle::symbols << u"add"_s << IconStyle::symbols;
  // The suffix is cut off even when no font has the icon, but the style becomes regular instead of
  // round.
  QTest::newRow("unknown styled icon falls back to regular")
      << u"no_such_icon_rounded"_s << IconStyle::regular << u"no_such_icon"_s << IconStyle::regular;
}

void TestTheme::styleSuffixesChooseTheFont() {
  QFETCH(QString, name);
  QFETCH(IconStyle, style);
  QFETCH(QString, drawnName);
  QFETCH(IconStyle, drawnStyle);
  const StyledIconName styled = splitStyledIconName(name, style);
  QCOMPARE(styled.name, drawnName);
  QCOMPARE(styled.style, drawnStyle);
}

// As Icon draws an icon given a fill (the pills of a timeline ask for it in one call).
void TestTheme::fillChoosesTheFont_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<double>("fill");
  QTest::addColumn<QString>("drawnName");
  QTest::addColumn<IconStyle>("drawnStyle");
  QTest::newRow("filled") << u"alarm"_s << 1.0 << u"alarm"_s << IconStyle::regular;
  // The border belongs to the filled side: 0.5 is drawn filled, 0.49 is not.
  QTest::newRow("a half is filled") << u"alarm"_s << 0.5 << u"alarm"_s << IconStyle::regular;
  QTest::newRow("outlined below a half") << u"alarm"_s << 0.49 << u"alarm"_s << IconStyle::symbols;
  // The fill is a wish, not a promise: when the regular font has no such glyph, the symbols font
  // draws the icon instead of leaving a gap.
  QTest::newRow("the filled font lacks it")
      << u"account_child"_s << 1.0 << u"account_child"_s << IconStyle::symbols;
  // The suffix is still removed to find the glyph, but it does not lead to the round font.
  QTest::newRow("the fill outranks a style suffix")
      << u"event_rounded"_s << 1.0 << u"event"_s << IconStyle::regular;
  QTest::newRow("unknown icon") << u"no_such_icon"_s << 1.0 << u"no_such_icon"_s << IconStyle::regular;
}

void TestTheme::fillChoosesTheFont() {
  QFETCH(QString, name);
  QFETCH(double, fill);
  QFETCH(QString, drawnName);
  QFETCH(IconStyle, drawnStyle);
  const StyledIconName drawn = filledIconName(name, fill);
  QCOMPARE(drawn.name, drawnName);
  QCOMPARE(drawn.style, drawnStyle);
  Icons icons;
  // Glyph and family are asked for in separate calls, so both have to settle on the same font; a
  // code point drawn with another family could show a wrong sign.
  QCOMPARE(icons.filledGlyph(name, fill), glyphText(drawnName, drawnStyle));
  QCOMPARE(icons.filledFamily(name, fill), iconFontFamily(drawnStyle));
}

// This main creates a QCoreApplication without a GUI, so tests added here cannot use windows or
// load application fonts.
QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
