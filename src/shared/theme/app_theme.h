/*
 * Defines the values a theme is made of and declares the functions that build and derive them. An
 * AppTheme nests the colour set, the scheme, the text styles and one ComponentStyle per kind of
 * control. These types are gadgets, copied by value and readable from QML through their
 * properties, while the gradient types are plain C++ structs. The builder functions that name a
 * theme return references to lasting objects; buildTheme and the typography, shadow and gradient
 * helpers return fresh values.
 */
#pragma once

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_state.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

namespace quelta {

// The shadow helpers fill this by position, as in BoxShadow{c, {0, 8}, 20, 0}, so the member order
// colour, offset, blur, spread must stay.
struct BoxShadow {
  // Q_GADGET leaves the access level private, so the public label before the members is needed.
  Q_GADGET
  QML_VALUE_TYPE(boxShadow)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(QPointF offset MEMBER offset)
  Q_PROPERTY(double blur MEMBER blur)
  Q_PROPERTY(double spread MEMBER spread)

 public:
  QColor color;
  QPointF offset;
  double blur = 0;
  double spread = 0;
  // Compares member by member. The doubles must match exactly, while QPointF brings its own
  // approximate comparison for the offset.
  bool operator==(const BoxShadow&) const = default;
};

// One text style. A height of 0 keeps the font's own line height.
struct TextStyle {
  Q_GADGET
  QML_VALUE_TYPE(textStyle)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(QString family MEMBER family)
  Q_PROPERTY(double size MEMBER size)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(double letterSpacing MEMBER letterSpacing)
  Q_PROPERTY(double height MEMBER height)

 public:
  // Invalid until set; a style left at its defaults has a font but no usable colour.
  QColor color;
  QString family = QStringLiteral("Inter");
  double size = 14;
  // On Qt's font weight scale, where 400 is normal and 700 is bold.
  int weight = 400;
  double letterSpacing = 0;
  double height = 0;
  bool operator==(const TextStyle&) const = default;
};

struct TextTheme {
  // The property types below carry the quelta:: prefix because moc records type names as written,
  // and QML resolves them by the full name.
  Q_GADGET
  QML_VALUE_TYPE(textTheme)
  Q_PROPERTY(quelta::TextStyle displayLarge MEMBER displayLarge)
  Q_PROPERTY(quelta::TextStyle displayMedium MEMBER displayMedium)
  Q_PROPERTY(quelta::TextStyle displaySmall MEMBER displaySmall)
  Q_PROPERTY(quelta::TextStyle headlineLarge MEMBER headlineLarge)
  Q_PROPERTY(quelta::TextStyle headlineMedium MEMBER headlineMedium)
  Q_PROPERTY(quelta::TextStyle headlineSmall MEMBER headlineSmall)
  Q_PROPERTY(quelta::TextStyle titleLarge MEMBER titleLarge)
  Q_PROPERTY(quelta::TextStyle titleMedium MEMBER titleMedium)
  Q_PROPERTY(quelta::TextStyle titleSmall MEMBER titleSmall)
  Q_PROPERTY(quelta::TextStyle bodyLarge MEMBER bodyLarge)
  Q_PROPERTY(quelta::TextStyle bodyMedium MEMBER bodyMedium)
  Q_PROPERTY(quelta::TextStyle bodySmall MEMBER bodySmall)
  Q_PROPERTY(quelta::TextStyle labelLarge MEMBER labelLarge)
  Q_PROPERTY(quelta::TextStyle labelMedium MEMBER labelMedium)
  Q_PROPERTY(quelta::TextStyle labelSmall MEMBER labelSmall)

 public:
  // A new style needs a member here, a Q_PROPERTY above and a line in textTheme. Without the
  // property QML cannot see it; without the line it stays at size 14, weight 400 and no colour.
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;
  bool operator==(const TextTheme&) const = default;
};

// Each "on" colour is meant for content drawn over the colour it is named after. Primary and error
// are fixed in buildTheme, secondary is passed in, and the surface and outline entries come from
// the colour set.
struct ColorScheme {
  Q_GADGET
  QML_VALUE_TYPE(colorScheme)
  Q_PROPERTY(QColor primary MEMBER primary)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
  Q_PROPERTY(QColor secondary MEMBER secondary)
  Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
  Q_PROPERTY(QColor error MEMBER error)
  Q_PROPERTY(QColor onError MEMBER onError)
  Q_PROPERTY(QColor surface MEMBER surface)
  Q_PROPERTY(QColor onSurface MEMBER onSurface)
  Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest)
  Q_PROPERTY(QColor outline MEMBER outline)

 public:
  // All ten start invalid, and buildTheme sets every one, so a scheme made elsewhere has to do the
  // same.
  QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface,
      surfaceContainerHighest, outline;
  bool operator==(const ColorScheme&) const = default;
};

// Shape and colours of one kind of control or container, as far as the kit's components need them.
struct ComponentStyle {
  // One struct serves all kinds of control, so a field's meaning can shift: the divider keeps its
  // line colour in background, and the switch keeps its off track in edge.
  Q_GADGET
  QML_VALUE_TYPE(componentStyle)
  Q_PROPERTY(QColor background MEMBER background)
  Q_PROPERTY(QColor foreground MEMBER foreground)
  Q_PROPERTY(QColor disabledBackground MEMBER disabledBackground)
  Q_PROPERTY(QColor disabledForeground MEMBER disabledForeground)
  Q_PROPERTY(QColor edge MEMBER edge)
  Q_PROPERTY(double edgeWidth MEMBER edgeWidth)
  Q_PROPERTY(double radius MEMBER radius)
  Q_PROPERTY(double paddingH MEMBER paddingH)
  Q_PROPERTY(double paddingV MEMBER paddingV)
  Q_PROPERTY(double elevation MEMBER elevation)
  Q_PROPERTY(QColor shadowColor MEMBER shadowColor)
  Q_PROPERTY(quelta::TextStyle text MEMBER text)
  Q_PROPERTY(double iconSize MEMBER iconSize)
  Q_PROPERTY(QColor focusEdge MEMBER focusEdge)
  Q_PROPERTY(double focusEdgeWidth MEMBER focusEdgeWidth)
  Q_PROPERTY(QColor errorEdge MEMBER errorEdge)
  Q_PROPERTY(double errorEdgeWidth MEMBER errorEdgeWidth)
  Q_PROPERTY(double focusedErrorEdgeWidth MEMBER focusedErrorEdgeWidth)

 public:
  // An invalid colour means the builder gave none for that part; buildTheme sets only what each
  // component needs.
  QColor background, foreground, disabledBackground, disabledForeground, edge;
  double edgeWidth = 0;
  double radius = 0;
  double paddingH = 0;
  double paddingV = 0;
  double elevation = 0;
  QColor shadowColor;
  // Never empty: components given no text style, such as card and input, still carry the TextStyle
  // defaults with an invalid colour.
  TextStyle text;
  // Set only for the app bar; elsewhere it stays 0.
  double iconSize = 0;
  // buildTheme fills the focus and error fields for the input alone.
  QColor focusEdge;
  double focusEdgeWidth = 0;
  QColor errorEdge;
  double errorEdgeWidth = 0;
  double focusedErrorEdgeWidth = 0;
  bool operator==(const ComponentStyle&) const = default;
};

// Everything a screen draws with: the colour set, the scheme, the text styles and the component styles.
struct AppTheme {
  // As a value type it reaches QML as a copy, so a binding sees a new theme only when the property
  // holding it changes.
  Q_GADGET
  QML_VALUE_TYPE(appTheme)
  Q_PROPERTY(bool dark MEMBER dark)
  Q_PROPERTY(QString fontFamily MEMBER fontFamily)
  Q_PROPERTY(quelta::AppColors colors MEMBER colors)
  Q_PROPERTY(quelta::ColorScheme scheme MEMBER scheme)
  Q_PROPERTY(quelta::TextTheme text MEMBER text)
  Q_PROPERTY(quelta::ComponentStyle appBar MEMBER appBar)
  Q_PROPERTY(quelta::ComponentStyle card MEMBER card)
  Q_PROPERTY(quelta::ComponentStyle filledButton MEMBER filledButton)
  Q_PROPERTY(quelta::ComponentStyle textButton MEMBER textButton)
  Q_PROPERTY(quelta::ComponentStyle outlinedButton MEMBER outlinedButton)
  Q_PROPERTY(quelta::ComponentStyle input MEMBER input)
  Q_PROPERTY(quelta::ComponentStyle divider MEMBER divider)
  Q_PROPERTY(quelta::ComponentStyle switchControl MEMBER switchControl)
  Q_PROPERTY(quelta::ComponentStyle checkbox MEMBER checkbox)
  Q_PROPERTY(quelta::ComponentStyle radio MEMBER radio)
  Q_PROPERTY(quelta::ComponentStyle dialog MEMBER dialog)
  Q_PROPERTY(quelta::ComponentStyle bottomSheet MEMBER bottomSheet)
  Q_PROPERTY(quelta::ComponentStyle popupMenu MEMBER popupMenu)
  Q_PROPERTY(quelta::ComponentStyle snackBar MEMBER snackBar)

 public:
  bool dark = false;
  // Separate from the family inside each TextStyle. buildTheme leaves both at their defaults, so a
  // change of font has to be made in both places.
  QString fontFamily = QStringLiteral("Inter");
  AppColors colors;
  ColorScheme scheme;
  TextTheme text;
  ComponentStyle appBar, card, filledButton, textButton, outlinedButton, input, divider, switchControl,
      checkbox, radio, dialog, bottomSheet, popupMenu, snackBar;
  // Compares every nested style and colour, so it needs AppColors to be comparable too.
  bool operator==(const AppTheme&) const = default;

  // Reached through the theme value, so QML bindings that call them follow theme changes.
  Q_INVOKABLE quelta::TextStyle pageTitle(bool compact) const;
  // Not the same as text.titleLarge: when compact is false, the size is 14 instead of the theme's
  // 16.
  Q_INVOKABLE quelta::TextStyle titleLarge(bool compact) const;
  Q_INVOKABLE quelta::BoxShadow overlayShadow() const;
};

namespace AppThemeBuilder {
// The three named themes are shared and constant; copy one before altering it.
const AppTheme& lightTheme();
const AppTheme& darkTheme();
const AppTheme& blackTheme();
const AppTheme& darkThemeFor(DarkVariant variant);
// Nothing is cached here: each call builds a whole theme, and the colours are copied into it, so
// the arguments need not outlive the call.
AppTheme buildTheme(const QColor& secondary, bool dark, const AppColors& colors);
}  // namespace AppThemeBuilder

namespace AppTypography {
// Compact windows are narrower than 600 logical pixels.
TextStyle pageTitle(const AppTheme& theme, bool compact);
TextStyle titleLarge(const AppTheme& theme, bool compact);
}  // namespace AppTypography

namespace AppShadows {
// Each helper returns a list of exactly one shadow, so callers may take the first entry without
// checking.
QList<BoxShadow> overlayThemed(const QColor& c);
QList<BoxShadow> modalThemed(const QColor& c);
// With the defaults, elevation(c) is a shadow moved down by 4 with blur 20 and no spread.
QList<BoxShadow> elevation(const QColor& c, double blurRadius = 20, QPointF offset = {0, 4});
QList<BoxShadow> selectionGlow(const QColor& c);
QList<BoxShadow> dragGlow(const QColor& c);
// Here t is the phase of the pulse, with values outside 0..1 clamped.
QList<BoxShadow> pulseGlow(const QColor& c, double t);
}  // namespace AppShadows

// The position is a fraction of the way from the gradient's start to its end.
struct GradientStop {
  double position = 0;
  QColor color;
  bool operator==(const GradientStop&) const = default;
};

// A linear gradient between two points given in fractions of the painted box.
struct LinearGradientSpec {
  // For example, {0, 0.5} to {1, 0.5} on a 200 by 100 box runs from (0, 50) to (200, 50), left to
  // right at mid height.
  QPointF start;
  QPointF end;
  // The AppGradients functions list the stops in rising position, from 0 to 1.
  QList<GradientStop> stops;
  bool operator==(const LinearGradientSpec&) const = default;
};

namespace AppGradients {
LinearGradientSpec horizontalFade(const QColor& c);
LinearGradientSpec verticalFade(const QColor& c);
LinearGradientSpec dayProgress(const AppColors& colors);
}  // namespace AppGradients

}  // namespace quelta
