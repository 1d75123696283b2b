/*
 * Holds the light, dark gray and black colour sets and the arithmetic that derives further colours
 * from them. Each set is built once, on the first call of its accessor, and handed out as a
 * reference to the same constant object from then on. The derived colours come down to two
 * operations: lerpColor mixes two colours channel by channel, and withAlpha keeps the colour but
 * replaces its alpha. The member functions choose the inputs from the set they are called on, so
 * one call gives different results under different themes.
 */
#include "shared/theme/app_colors.h"

#include <algorithm>
#include <cmath>

namespace quelta {

namespace {

// The literals are written alpha first, and fromRgba keeps that alpha. The QColor constructor that
// takes a QRgb ignores it, which would turn a value such as 0x1A000000 from a faint black (alpha
// 26 of 255) into a solid one.
QColor argb(QRgb value) {
  return QColor::fromRgba(value);
}

// Designated initializers must follow the order in which AppColors declares its fields. A field
// left out still compiles but becomes an invalid colour or a factor of 0, so a new field needs a
// value here and in makeDarkGray.
AppColors makeLight() {
  return AppColors{
      .surface = argb(0xFFFFFFFF),
      .surfaceVariant = argb(0xFFF9F9FB),
      .border = argb(0xFFE5E5EA),
      .textPrimary = argb(0xFF1D1D1F),
      .textSecondary = argb(0xFF6E6E73),
      .textTertiary = argb(0xFF98989D),
      .success = argb(0xFF34C759),
      .warning = argb(0xFFFF9500),
      .error = argb(0xFFFF3B30),
      .statusNotStarted = argb(0xFF8E8E93),
      .statusInProgress = argb(0xFF007AFF),
      .statusCompleted = argb(0xFF34C759),
      .statusCancelled = argb(0xFFFF3B30),
      .priorityLow = argb(0xFF34C759),
      .priorityMedium = argb(0xFFFF9500),
      .priorityHigh = argb(0xFFFF9500),
      .priorityCritical = argb(0xFFFF3B30),
      .navBarBackground = argb(0xFFFFFFFF),
      .navBarBorder = argb(0xFFE5E5EA),
      .accent = argb(0xFF5E5CE6),
      .navIconInactive = argb(0xFF8E8E93),
      .elevatedSurface = argb(0xFFFFFFFF),
      .clear = argb(0x00000000),
      .shadow = argb(0x1A000000),
      .background = argb(0xFFFFFFFF),
      .taskAccent = argb(0xFFFF9500),
      .tagAccent = argb(0xFF34C759),
      .info = argb(0xFF007AFF),
      .recurring = argb(0xFFAF52DE),
      .softOrange = argb(0xFFFFB366),
      .scrim = argb(0x73000000),
      .subtleFill = argb(0x53E5E5EA),
      .raisedSurface = argb(0xFFFFFFFF),
      .gridFill = argb(0x53E5E5EA),
      .softFillFactor = 0.78,
      .chipOpacity = 0.12,
      .modalShadow = argb(0x1F000000),
      .overlayShadow = argb(0x26000000),
      .menuSurface = argb(0xFFFFFFFF),
      .boardCard = argb(0xFFFFFFFF),
      .backgroundDeep = argb(0xFFF9F9FB),
      .sheetField = argb(0xFFE5E5EA),
      .previewSurface = argb(0xFFFFFFFF),
      .tileEdgeColor = argb(0x80E5E5EA),
      .faintText = argb(0x8098989D),
      .monthGridTint = argb(0x08000000),
      .hoverFill = argb(0x14000000),
      .blockShadow = argb(0x1F000000),
      .canvasDot = argb(0x14000000),
      .pressedHighlight = argb(0x12000000),
      .white = argb(0xFFFFFFFF),
      .amber = argb(0xFFFFC107),
      .neutralGray = argb(0xFF9E9E9E),
      .tabStripBackground = argb(0xFFECECEC),
      .tabStripBorder = argb(0xFFCECECE),
      .tabHover = argb(0xFFE0E0E0),
      .strongText = argb(0xDD000000),
      .closeHover = argb(0x1A000000),
      .closeIcon = argb(0x99000000),
      .newTabHover = argb(0x0F000000),
      .newTabIcon = argb(0x73000000),
      .captionIcon = argb(0xA6000000),
      .arrowDisabled = argb(0x33000000),
      .arrowHover = argb(0x12000000),
  };
}

// Besides darker surfaces, this set turns the hover and pressed fills from translucent black to
// translucent white, and makes shadow and tileEdgeColor fully transparent. The zero alpha of
// tileEdgeColor is what makes tileEdge() return nothing. makeBlack starts from this set, so a
// change here shows in both dark variants unless makeBlack overrides that field.
AppColors makeDarkGray() {
  return AppColors{
      .surface = argb(0xFF424242),
      .surfaceVariant = argb(0xFF4A4A4A),
      .border = argb(0xFF525252),
      .textPrimary = argb(0xFFFAFAFA),
      .textSecondary = argb(0xFFB8B8B8),
      .textTertiary = argb(0xFF8A8A8A),
      .success = argb(0xFF1AD648),
      .warning = argb(0xFFFFFF00),
      .error = argb(0xFFFF0000),
      .statusNotStarted = argb(0xFFC7C7CC),
      .statusInProgress = argb(0xFF0A84FF),
      .statusCompleted = argb(0xFF1AD648),
      .statusCancelled = argb(0xFFFF0000),
      .priorityLow = argb(0xFF1AD648),
      .priorityMedium = argb(0xFFFFFF00),
      .priorityHigh = argb(0xFFF08C00),
      .priorityCritical = argb(0xFFFF0000),
      .navBarBackground = argb(0xFF1E1E1E),
      .navBarBorder = argb(0xFF525252),
      .accent = argb(0xFF5E5CE6),
      .navIconInactive = argb(0xFFB8B8B8),
      .elevatedSurface = argb(0xFF2D2D2D),
      .clear = argb(0x00000000),
      .shadow = argb(0x00000000),
      .background = argb(0xFF1A1A1A),
      .taskAccent = argb(0xFFF08C00),
      .tagAccent = argb(0xFF1AD648),
      .info = argb(0xFF0A84FF),
      .recurring = argb(0xFF9747FF),
      .softOrange = argb(0xFFFFB366),
      .scrim = argb(0x73000000),
      .subtleFill = argb(0x534A4A4A),
      .raisedSurface = argb(0xFF2A2A2A),
      .gridFill = argb(0x534A4A4A),
      .softFillFactor = 0.6,
      .chipOpacity = 0.22,
      .modalShadow = argb(0x59000000),
      .overlayShadow = argb(0x66000000),
      .menuSurface = argb(0x804A4A4A),
      .boardCard = argb(0x664A4A4A),
      .backgroundDeep = argb(0xFF1A1A1A),
      .sheetField = argb(0xFF2D2D2D),
      .previewSurface = argb(0x1A000000),
      .tileEdgeColor = argb(0x00000000),
      .faintText = argb(0x668A8A8A),
      .monthGridTint = argb(0x0AFFFFFF),
      .hoverFill = argb(0x1FFFFFFF),
      .blockShadow = argb(0x4D000000),
      .canvasDot = argb(0x0AFFFFFF),
      .pressedHighlight = argb(0x14FFFFFF),
      .white = argb(0xFFFFFFFF),
      .amber = argb(0xFFFFC107),
      .neutralGray = argb(0xFF9E9E9E),
      .tabStripBackground = argb(0xFF1F1F1F),
      .tabStripBorder = argb(0xFF3C3C3C),
      .tabHover = argb(0xFF2D2D2D),
      .strongText = argb(0xFFFFFFFF),
      .closeHover = argb(0x26FFFFFF),
      .closeIcon = argb(0xB3FFFFFF),
      .newTabHover = argb(0x0FFFFFFF),
      .newTabIcon = argb(0x80FFFFFF),
      .captionIcon = argb(0xBFFFFFFF),
      .arrowDisabled = argb(0x33FFFFFF),
      .arrowHover = argb(0x14FFFFFF),
  };
}

// The dark gray set with deeper backgrounds; everything else stays, so both dark variants share their
// components.
AppColors makeBlack() {
  AppColors set = makeDarkGray();
  set.background = argb(0xFF000000);
  set.raisedSurface = argb(0xFF181818);
  set.backgroundDeep = argb(0xFF000000);
  // The one override that is not a darker backdrop: the white dot rises from alpha 10 to alpha 31.
  set.canvasDot = argb(0x1FFFFFFF);
  set.tabStripBackground = argb(0xFF0E0E0E);
  return set;
}

}  // namespace

// The opacities rise in the order of the enumerators, from 0.12 to 0.9.
double fadeOpacity(FadeLevel level) {
  switch (level) {
    case FadeLevel::faint:
      return 0.12;
    case FadeLevel::wash:
      return 0.15;
    case FadeLevel::tint:
      return 0.25;
    case FadeLevel::soft:
      return 0.4;
    case FadeLevel::half:
      return 0.5;
    case FadeLevel::medium:
      return 0.7;
    case FadeLevel::strong:
      return 0.75;
    case FadeLevel::heavy:
      return 0.9;
  }
  // Reached only by a value cast to FadeLevel that matches no enumerator; it counts as fully
  // opaque.
  return 1.0;
}

// The level replaces the alpha and does not multiply it: a colour with alpha 26 faded to half ends
// at 128, more opaque than before.
QColor faded(const QColor& color, FadeLevel level) {
  return withAlpha(color, fadeOpacity(level));
}

// Rounds to the nearest of 256 steps, so 0.12 gives 30.6 and becomes 31. Opacities outside 0 to 1
// are clamped first, which keeps the alpha in the range QColor accepts.
QColor withAlpha(const QColor& c, double opacity) {
  QColor out = c;
  out.setAlpha(static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)));
  return out;
}

// t itself is not limited; a value outside 0 to 1 extrapolates and only the resulting channels are
// clamped. Colour and alpha are mixed independently, so going from white to transparent black
// passes through a half-transparent gray (128 in all four channels at t = 0.5), not a fading
// white.
QColor lerpColor(const QColor& a, const QColor& b, double t) {
  const auto mix = [t](int x, int y) {
    return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255);
  };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                mix(a.alpha(), b.alpha()));
}

const AppColors& AppColors::light() {
  static const AppColors set = makeLight();
  return set;
}

const AppColors& AppColors::darkGray() {
  static const AppColors set = makeDarkGray();
  return set;
}

const AppColors& AppColors::black() {
  static const AppColors set = makeBlack();
  return set;
}

std::optional<QColor> AppColors::completionColor(int done, int total) const {
  // Must come before the next test, since 0 of 0 would otherwise count as finished; it also keeps
  // zero out of the division.
  if (total == 0)
    return std::nullopt;
  if (done >= total)
    return success;
  // Starts a fifth of the way to taskAccent, so an untouched list already shows some tint: 0 of 4
  // gives 0.2, 1 of 4 gives 0.4 and 3 of 4 gives 0.8. The product with 0.8 is taken first, which
  // keeps the division in floating point.
  return lerpColor(surfaceVariant, taskAccent, 0.2 + 0.8 * done / total);
}

// An even mix with surfaceVariant. Alpha is averaged too, so a translucent input gives a
// translucent plate.
QColor AppColors::tintedPlate(const QColor& c) const {
  return lerpColor(surfaceVariant, c, 0.5);
}

// The factor is the share of surface, not of the colour: at 0.78 the light set keeps 22 percent of
// c, and the dark sets keep 40 percent at 0.6. The light warning colour (255, 149, 0) on white
// becomes (255, 232, 199).
QColor AppColors::softFill(const QColor& c) const {
  return lerpColor(c, surface, softFillFactor);
}

// Unlike softFill this stays see-through: alpha 31 in the light set and 56 in the dark ones,
// whatever alpha c had.
QColor AppColors::accentChip(const QColor& c) const {
  return withAlpha(c, chipOpacity);
}

std::optional<TileEdge> AppColors::tileEdge() const {
  // Alpha alone decides; the other channels of a fully transparent edge colour are not looked at.
  if (tileEdgeColor.alpha() == 0)
    return std::nullopt;
  return TileEdge{1, tileEdgeColor};
}

}  // namespace quelta

#include "moc_app_colors.cpp"
