/*
 * Turns one colour set into a complete theme and derives shadows, gradients and title styles from
 * colours. buildTheme does the main work: it fills the scheme, then the text styles, then one
 * component style after another. The light, dark and black themes each call it once, on first use,
 * and then hand out the same stored object. The AppTheme members only forward to the typography
 * and shadow helpers, which return new values and keep no state.
 */
#include "shared/theme/app_theme.h"

#include <algorithm>

namespace quelta {

namespace {

// Written as 0xAARRGGBB. fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb
// would ignore.
const QColor kPrimary = QColor::fromRgba(0xFF5E5CE6);
const QColor kError = QColor::fromRgba(0xFFFF3B30);
const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kBlack = QColor::fromRgba(0xFF000000);
// A valid colour with zero alpha, unlike a default QColor(), which is invalid.
const QColor kTransparent = QColor::fromRgba(0x00000000);

// The family is not set here, so it stays at the TextStyle default. Leaving out the height gives
// 0, the font's own line height.
TextStyle style(const QColor& color, double size, int weight, double spacing, double height = 0) {
  TextStyle s;
  s.color = color;
  s.size = size;
  s.weight = weight;
  s.letterSpacing = spacing;
  s.height = height;
  return s;
}

// Colour steps down from primary to secondary to tertiary only within the body and label groups;
// display, headline and title styles all use the primary text colour. Letter spacing tightens as
// size grows, from 0 at size 11 to -0.8 at size 32.
TextTheme textTheme(const AppColors& c) {
  TextTheme t;
  t.displayLarge = style(c.textPrimary, 32, 700, -0.8, 1.2);
  t.displayMedium = style(c.textPrimary, 28, 700, -0.7, 1.2);
  t.displaySmall = style(c.textPrimary, 24, 600, -0.6, 1.3);
  t.headlineLarge = style(c.textPrimary, 22, 600, -0.5, 1.3);
  t.headlineMedium = style(c.textPrimary, 20, 600, -0.4, 1.3);
  t.headlineSmall = style(c.textPrimary, 18, 600, -0.3, 1.4);
  t.titleLarge = style(c.textPrimary, 16, 600, -0.3, 1.4);
  t.titleMedium = style(c.textPrimary, 15, 600, -0.2, 1.4);
  t.titleSmall = style(c.textPrimary, 14, 600, -0.2, 1.4);
  t.bodyLarge = style(c.textPrimary, 15, 500, -0.2, 1.5);
  t.bodyMedium = style(c.textSecondary, 14, 500, -0.2, 1.5);
  t.bodySmall = style(c.textTertiary, 13, 500, -0.1, 1.5);
  t.labelLarge = style(c.textPrimary, 14, 600, -0.2);
  t.labelMedium = style(c.textSecondary, 12, 600, -0.1);
  t.labelSmall = style(c.textTertiary, 11, 600, 0);
  return t;
}

// Fields not set here keep their defaults, invalid colours and zero sizes, until the caller fills
// in those it needs.
ComponentStyle box(const QColor& background, double radius) {
  ComponentStyle s;
  s.background = background;
  s.radius = radius;
  return s;
}

}  // namespace

// Each box() call replaces the whole component style, so it must come before the lines that set
// single fields; moved below them, it would wipe them.
AppTheme AppThemeBuilder::buildTheme(const QColor& secondary, bool dark, const AppColors& c) {
  AppTheme theme;
  theme.dark = dark;
  theme.colors = c;

  theme.scheme.primary = kPrimary;
  // The filled button, switch and checkbox below take white directly, so a change here does not
  // reach them.
  theme.scheme.onPrimary = dark ? kBlack : kWhite;
  theme.scheme.secondary = secondary;
  theme.scheme.onSecondary = kWhite;
  theme.scheme.error = kError;
  theme.scheme.onError = kWhite;
  theme.scheme.surface = c.surface;
  theme.scheme.onSurface = c.textPrimary;
  theme.scheme.surfaceContainerHighest = c.surfaceVariant;
  theme.scheme.outline = c.border;

  theme.text = textTheme(c);

  theme.appBar = box(c.background, 0);
  theme.appBar.foreground = c.textPrimary;
  theme.appBar.text = style(c.textPrimary, 16, 600, -0.3);
  theme.appBar.iconSize = 20;

  theme.card = box(c.surface, 20);
  // Light cards stand out by a shadow at elevation 2 with no edge, dark ones by a 1 wide edge with
  // no shadow. The edge colour is set in both cases; its width turns it on or off.
  theme.card.shadowColor = dark ? kTransparent : c.shadow;
  theme.card.elevation = dark ? 0 : 2;
  theme.card.edge = c.border;
  theme.card.edgeWidth = dark ? 1 : 0;

  // The invalid colour is a placeholder: each button copies this style and must then set its own
  // text colour.
  const TextStyle buttonText = style(QColor(), 14, 600, -0.2);
  theme.filledButton = box(kPrimary, 16);
  theme.filledButton.foreground = kWhite;
  theme.filledButton.disabledBackground = c.border;
  theme.filledButton.disabledForeground = c.textTertiary;
  theme.filledButton.paddingH = 24;
  theme.filledButton.paddingV = 12;
  theme.filledButton.text = buttonText;
  theme.filledButton.text.color = kWhite;

  theme.textButton = box(kTransparent, 12);
  theme.textButton.foreground = kPrimary;
  theme.textButton.paddingH = 16;
  theme.textButton.paddingV = 12;
  theme.textButton.text = buttonText;
  theme.textButton.text.color = kPrimary;

  theme.outlinedButton = box(kTransparent, 16);
  theme.outlinedButton.foreground = c.textPrimary;
  theme.outlinedButton.edge = c.border;
  theme.outlinedButton.edgeWidth = 1;
  theme.outlinedButton.paddingH = 20;
  theme.outlinedButton.paddingV = 12;
  theme.outlinedButton.text = buttonText;
  theme.outlinedButton.text.color = c.textPrimary;

  theme.input = box(c.surface, 16);
  theme.input.foreground = c.textSecondary;  // the label; hints use the tertiary text colour
  theme.input.disabledForeground = c.textTertiary;
  theme.input.edge = c.border;
  theme.input.edgeWidth = 1;
  theme.input.paddingH = 16;
  theme.input.paddingV = 12;
  // The plain and error edges are 1 wide and their focused forms 2. A focused error has its own
  // width but shares errorEdge for its colour.
  theme.input.focusEdge = kPrimary;
  theme.input.focusEdgeWidth = 2;
  theme.input.errorEdge = kError;
  theme.input.errorEdgeWidth = 1;
  theme.input.focusedErrorEdgeWidth = 2;

  // The line's colour sits in the background field and its thickness in edgeWidth; the edge colour
  // stays unset.
  theme.divider = box(c.border, 0);
  theme.divider.edgeWidth = 1;

  theme.switchControl = box(kPrimary, 0);   // track on; off is the edge colour
  theme.switchControl.foreground = kWhite;  // thumb on; off is the disabled foreground
  theme.switchControl.edge = c.border;
  theme.switchControl.disabledForeground = c.textTertiary;

  theme.checkbox = box(kPrimary, 4);
  theme.checkbox.foreground = kWhite;
  theme.checkbox.edge = c.border;
  theme.checkbox.edgeWidth = 2;

  theme.radio = box(kPrimary, 0);
  theme.radio.disabledBackground = c.textTertiary;

  theme.dialog = box(c.surface, 24);
  // Dark dialogs swap elevation for an edge as cards do, but keep the shadow colour, so only the
  // zero elevation marks them as flat.
  theme.dialog.elevation = dark ? 0 : 8;
  theme.dialog.shadowColor = c.shadow;
  theme.dialog.edge = c.border;
  theme.dialog.edgeWidth = dark ? 1 : 0;
  theme.dialog.text = style(c.textPrimary, 18, 700, -0.3);  // the title; content is bodyMedium at height 1.5

  theme.bottomSheet = box(c.surface, 20);
  theme.bottomSheet.elevation = dark ? 0 : 8;
  theme.bottomSheet.shadowColor = c.shadow;

  theme.popupMenu = box(c.surface, 16);
  theme.popupMenu.edge = c.border;
  theme.popupMenu.edgeWidth = 1;
  theme.popupMenu.elevation = 10;
  theme.popupMenu.shadowColor = c.shadow;
  theme.popupMenu.text = style(c.textPrimary, 14, 500, -0.2);

  theme.snackBar = box(c.surface, 16);
  theme.snackBar.edge = c.border;
  theme.snackBar.edgeWidth = 1;
  theme.snackBar.text = style(c.textPrimary, 14, 400, 0);
  return theme;
}

const AppTheme& AppThemeBuilder::lightTheme() {
  // The static is built on the first call, under C++'s thread-safe initialisation, and lives until
  // the program ends, so callers may keep the reference.
  static const AppTheme theme = buildTheme(QColor::fromRgba(0xFF9747FF), false, AppColors::light());
  return theme;
}

const AppTheme& AppThemeBuilder::darkTheme() {
  static const AppTheme theme = buildTheme(QColor::fromRgba(0xFFBF5AF2), true, AppColors::darkGray());
  return theme;
}

// Differs from the dark theme only in its colour set; the secondary colour and the dark flag are
// the same.
const AppTheme& AppThemeBuilder::blackTheme() {
  static const AppTheme theme = buildTheme(QColor::fromRgba(0xFFBF5AF2), true, AppColors::black());
  return theme;
}

const AppTheme& AppThemeBuilder::darkThemeFor(DarkVariant variant) {
  // Any variant other than gray gets the black theme. Only the chosen theme is built.
  return variant == DarkVariant::gray ? darkTheme() : blackTheme();
}

// Both sizes replace the 32 of displayLarge; its weight, spacing, height and colour are kept.
TextStyle AppTypography::pageTitle(const AppTheme& theme, bool compact) {
  TextStyle s = theme.text.displayLarge;
  s.size = compact ? 34 : 38;
  return s;
}

// Compact windows get the theme's own style, size 16 in the built themes; wider ones get 14. The
// weight of 600 equals what textTheme sets, so it matters only for a theme with another weight.
TextStyle AppTypography::titleLarge(const AppTheme& theme, bool compact) {
  TextStyle s = theme.text.titleLarge;
  if (!compact) {
    s.size = 14;
    s.weight = 600;
  }
  return s;
}

TextStyle AppTheme::pageTitle(bool compact) const {
  return AppTypography::pageTitle(*this, compact);
}

TextStyle AppTheme::titleLarge(bool compact) const {
  return AppTypography::titleLarge(*this, compact);
}

BoxShadow AppTheme::overlayShadow() const {
  // constFirst needs a non-empty list, which overlayThemed guarantees. The shadow is copied out
  // before the temporary list is destroyed.
  return AppShadows::overlayThemed(colors.overlayShadow).constFirst();
}

QList<BoxShadow> AppShadows::overlayThemed(const QColor& c) {
  return {BoxShadow{c, {0, 8}, 20, 0}};
}

QList<BoxShadow> AppShadows::modalThemed(const QColor& c) {
  return {BoxShadow{c, {0, 16}, 48, 0}};
}

QList<BoxShadow> AppShadows::elevation(const QColor& c, double blurRadius, QPointF offset) {
  return {BoxShadow{c, offset, blurRadius, 0}};
}

QList<BoxShadow> AppShadows::selectionGlow(const QColor& c) {
  return {BoxShadow{withAlpha(c, 0.5), {0, 0}, 8, 1}};
}

QList<BoxShadow> AppShadows::dragGlow(const QColor& c) {
  return {BoxShadow{withAlpha(c, 0.35), {0, 4}, 16, 2}};
}

// Clamping t keeps the alpha between 0.15 and 0.30: t = 0.5 gives 0.225, and t = 3 gives 0.30 like
// t = 1.
QList<BoxShadow> AppShadows::pulseGlow(const QColor& c, double t) {
  return {BoxShadow{withAlpha(c, 0.15 + 0.15 * std::clamp(t, 0.0, 1.0)), {0, 0}, 8, 2}};
}

// Ends in the same colour at zero alpha, not in transparent black, so the fade does not darken on
// its way out.
LinearGradientSpec AppGradients::horizontalFade(const QColor& c) {
  return {{0, 0.5}, {1, 0.5}, {{0, c}, {1, withAlpha(c, 0)}}};
}

LinearGradientSpec AppGradients::verticalFade(const QColor& c) {
  return {{0.5, 0}, {0.5, 1}, {{0, c}, {1, withAlpha(c, 0)}}};
}

// All three stops share one alpha, so only the hue changes along the line.
LinearGradientSpec AppGradients::dayProgress(const AppColors& colors) {
  return {{0, 0.5},
          {1, 0.5},
          {{0, withAlpha(colors.taskAccent, 0.55)},
           {0.5, withAlpha(colors.info, 0.55)},
           {1, withAlpha(colors.success, 0.55)}}};
}

}  // namespace quelta

#include "moc_app_theme.cpp"
