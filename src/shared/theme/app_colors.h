/*
 * Declares the theme's colour set, the fade steps and the blending helpers, for use from both C++
 * and QML. Code picks one of the three shared sets and reads its fields directly, or asks the set
 * for a colour derived from them, such as a chip or a tile edge. Every field appears twice, as a
 * Q_PROPERTY and as a member, and the two lists run in the same order. Adding a colour therefore
 * means adding both entries here and a value at the matching place in the sets' initializers.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QMetaType>
#include <QObject>

#include <optional>

namespace quelta {

// Named opacities, so faded colours come in a few steps shared by every screen.
enum class FadeLevel { faint, wash, tint, soft, half, medium, strong, heavy };

// Gives 1.0 for a value that is none of the enumerators.
double fadeOpacity(FadeLevel level);
// The colour with its alpha replaced by the level's opacity.
QColor faded(const QColor& color, FadeLevel level);

// The edge drawn around content tiles; the dark sets have none.
struct TileEdge {
  double width = 1;
  QColor color;
  bool operator==(const TileEdge&) const = default;
};

// The colour set every screen reads its colours from: 62 colours and two factors, in a fixed order that
// some screens rely on. Values, not objects: a theme change swaps the whole set.
struct AppColors {
  // Makes the struct readable through Qt's meta-object system without making it a QObject. It can
  // therefore have no signals, and none of the properties has a NOTIFY: whoever holds a set has to
  // announce that it was replaced.
  Q_GADGET
  QML_VALUE_TYPE(appColors)

  Q_PROPERTY(QColor surface MEMBER surface)
  Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor textPrimary MEMBER textPrimary)
  Q_PROPERTY(QColor textSecondary MEMBER textSecondary)
  Q_PROPERTY(QColor textTertiary MEMBER textTertiary)
  Q_PROPERTY(QColor success MEMBER success)
  Q_PROPERTY(QColor warning MEMBER warning)
  Q_PROPERTY(QColor error MEMBER error)
  Q_PROPERTY(QColor statusNotStarted MEMBER statusNotStarted)
  Q_PROPERTY(QColor statusInProgress MEMBER statusInProgress)
  Q_PROPERTY(QColor statusCompleted MEMBER statusCompleted)
  Q_PROPERTY(QColor statusCancelled MEMBER statusCancelled)
  Q_PROPERTY(QColor priorityLow MEMBER priorityLow)
  Q_PROPERTY(QColor priorityMedium MEMBER priorityMedium)
  Q_PROPERTY(QColor priorityHigh MEMBER priorityHigh)
  Q_PROPERTY(QColor priorityCritical MEMBER priorityCritical)
  Q_PROPERTY(QColor navBarBackground MEMBER navBarBackground)
  Q_PROPERTY(QColor navBarBorder MEMBER navBarBorder)
  Q_PROPERTY(QColor accent MEMBER accent)
  Q_PROPERTY(QColor navIconInactive MEMBER navIconInactive)
  Q_PROPERTY(QColor elevatedSurface MEMBER elevatedSurface)
  Q_PROPERTY(QColor clear MEMBER clear)
  Q_PROPERTY(QColor shadow MEMBER shadow)
  Q_PROPERTY(QColor background MEMBER background)
  Q_PROPERTY(QColor taskAccent MEMBER taskAccent)
  Q_PROPERTY(QColor tagAccent MEMBER tagAccent)
  Q_PROPERTY(QColor info MEMBER info)
  Q_PROPERTY(QColor recurring MEMBER recurring)
  Q_PROPERTY(QColor softOrange MEMBER softOrange)
  Q_PROPERTY(QColor scrim MEMBER scrim)
  Q_PROPERTY(QColor subtleFill MEMBER subtleFill)
  Q_PROPERTY(QColor raisedSurface MEMBER raisedSurface)
  Q_PROPERTY(QColor gridFill MEMBER gridFill)
  Q_PROPERTY(double softFillFactor MEMBER softFillFactor)
  Q_PROPERTY(double chipOpacity MEMBER chipOpacity)
  Q_PROPERTY(QColor modalShadow MEMBER modalShadow)
  Q_PROPERTY(QColor overlayShadow MEMBER overlayShadow)
  Q_PROPERTY(QColor menuSurface MEMBER menuSurface)
  Q_PROPERTY(QColor boardCard MEMBER boardCard)
  Q_PROPERTY(QColor backgroundDeep MEMBER backgroundDeep)
  Q_PROPERTY(QColor sheetField MEMBER sheetField)
  Q_PROPERTY(QColor previewSurface MEMBER previewSurface)
  Q_PROPERTY(QColor tileEdgeColor MEMBER tileEdgeColor)
  Q_PROPERTY(QColor faintText MEMBER faintText)
  Q_PROPERTY(QColor monthGridTint MEMBER monthGridTint)
  Q_PROPERTY(QColor hoverFill MEMBER hoverFill)
  Q_PROPERTY(QColor blockShadow MEMBER blockShadow)
  Q_PROPERTY(QColor canvasDot MEMBER canvasDot)
  Q_PROPERTY(QColor pressedHighlight MEMBER pressedHighlight)
  Q_PROPERTY(QColor white MEMBER white)
  Q_PROPERTY(QColor amber MEMBER amber)
  Q_PROPERTY(QColor neutralGray MEMBER neutralGray)
  Q_PROPERTY(QColor tabStripBackground MEMBER tabStripBackground)
  Q_PROPERTY(QColor tabStripBorder MEMBER tabStripBorder)
  Q_PROPERTY(QColor tabHover MEMBER tabHover)
  Q_PROPERTY(QColor strongText MEMBER strongText)
  Q_PROPERTY(QColor closeHover MEMBER closeHover)
  Q_PROPERTY(QColor closeIcon MEMBER closeIcon)
  Q_PROPERTY(QColor newTabHover MEMBER newTabHover)
  Q_PROPERTY(QColor newTabIcon MEMBER newTabIcon)
  Q_PROPERTY(QColor captionIcon MEMBER captionIcon)
  Q_PROPERTY(QColor arrowDisabled MEMBER arrowDisabled)
  Q_PROPERTY(QColor arrowHover MEMBER arrowHover)

 public:
  QColor surface;
  QColor surfaceVariant;
  QColor border;
  QColor textPrimary;
  QColor textSecondary;
  QColor textTertiary;
  // Several later fields hold the same value as this one in every set, among them statusCompleted,
  // priorityLow and tagAccent. They are separate copies, so changing this colour leaves them as
  // they are.
  QColor success;
  QColor warning;
  QColor error;
  QColor statusNotStarted;
  QColor statusInProgress;
  QColor statusCompleted;
  QColor statusCancelled;
  QColor priorityLow;
  QColor priorityMedium;
  // Equal to priorityMedium in the light set, while the dark sets give the two different values.
  QColor priorityHigh;
  QColor priorityCritical;
  QColor navBarBackground;
  QColor navBarBorder;
  QColor accent;
  QColor navIconInactive;
  QColor elevatedSurface;
  // Fully transparent black in every set. Blending towards it with lerpColor darkens the colour as
  // well as fading it.
  QColor clear;
  QColor shadow;
  QColor background;
  QColor taskAccent;
  QColor tagAccent;
  QColor info;
  QColor recurring;
  QColor softOrange;
  QColor scrim;
  QColor subtleFill;
  QColor raisedSurface;
  QColor gridFill;
  // The share of surface that softFill mixes in, from 0 (the plain colour) to 1 (surface itself).
  // Neither factor has a default initializer, so a local declared as "AppColors set;" holds
  // indeterminate numbers here, while "AppColors set{};" holds zeros.
  double softFillFactor;
  // The opacity accentChip gives its colour, 0 to 1.
  double chipOpacity;
  QColor modalShadow;
  QColor overlayShadow;
  // Opaque in the light set but at alpha 128 in the dark ones, so what lies behind a fill of this
  // colour shows through there. boardCard and previewSurface differ between the sets in the same
  // way.
  QColor menuSurface;
  QColor boardCard;
  QColor backgroundDeep;
  QColor sheetField;
  QColor previewSurface;
  // An alpha of 0 means that the set has no tile edge. Read it through tileEdge(), which turns
  // that case into an empty optional.
  QColor tileEdgeColor;
  QColor faintText;
  QColor monthGridTint;
  // A translucent layer: black at alpha 20 in the light set and white at alpha 31 in the dark
  // ones, so it darkens or lightens whatever it is painted over.
  QColor hoverFill;
  QColor blockShadow;
  QColor canvasDot;
  QColor pressedHighlight;
  // This colour, amber and neutralGray are the same in all three sets.
  QColor white;
  QColor amber;
  QColor neutralGray;
  QColor tabStripBackground;
  QColor tabStripBorder;
  QColor tabHover;
  QColor strongText;
  QColor closeHover;
  QColor closeIcon;
  QColor newTabHover;
  QColor newTabIcon;
  QColor captionIcon;
  QColor arrowDisabled;
  QColor arrowHover;

  // Compares all fields, the two factors exactly, so sets that differ in a single colour are
  // unequal.
  bool operator==(const AppColors&) const = default;

  // The three accessors return references to objects that last until the program ends, so a caller
  // may keep the reference; a copy is needed only to change a value.
  static const AppColors& light();
  static const AppColors& darkGray();
  static const AppColors& black();

  // None when nothing is to be done; the success colour once everything is done.
  std::optional<QColor> completionColor(int done, int total) const;
  Q_INVOKABLE QColor tintedPlate(const QColor& c) const;
  Q_INVOKABLE QColor softFill(const QColor& c) const;
  Q_INVOKABLE QColor accentChip(const QColor& c) const;
  // Not invokable from QML, and neither is completionColor; both return a std::optional, which
  // callers must test before use.
  std::optional<TileEdge> tileEdge() const;
};

// Linear blend of two colours, every channel (alpha included) moved by t from a towards b.
QColor lerpColor(const QColor& a, const QColor& b, double t);
// The colour with its alpha set to the opacity (0..1).
QColor withAlpha(const QColor& c, double opacity);

}  // namespace quelta
