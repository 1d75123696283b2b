/*
 * Converts the settings between the typed record and its stored form, and holds the rules for
 * defaults, partial changes and the mode order. Going out, fromEntity writes enums as texts;
 * coming back, toEntity reads them, and a text the readers here don't know becomes the value a new
 * record starts with. The navigation placement and left navigation style stay plain text in both
 * forms, so their converters are not part of that path.
 */
#include "core/settings/settings.h"

namespace quelta {

QString darkVariantToText(DarkVariant value) {
  return value == DarkVariant::gray ? QStringLiteral("dark") : QStringLiteral("black");
}
// Gray is stored as "dark", so the text "gray" is not recognised here and reads as black.
DarkVariant darkVariantFromText(const QString& text) {
  return text == QLatin1String("dark") ? DarkVariant::gray : DarkVariant::black;
}

QString knowledgeEditorBackgroundToText(KnowledgeEditorBackground value) {
  return value == KnowledgeEditorBackground::matchTheme ? QStringLiteral("matchTheme")
                                                        : QStringLiteral("gray");
}
KnowledgeEditorBackground knowledgeEditorBackgroundFromText(const QString& text) {
  return text == QLatin1String("matchTheme") ? KnowledgeEditorBackground::matchTheme
                                             : KnowledgeEditorBackground::gray;
}

QString knowledgeViewToText(KnowledgeView value) {
  return value == KnowledgeView::graph ? QStringLiteral("graph") : QStringLiteral("list");
}
KnowledgeView knowledgeViewFromText(const QString& text) {
  return text == QLatin1String("graph") ? KnowledgeView::graph : KnowledgeView::list;
}

QString timeFormatToText(TimeFormat value) {
  switch (value) {
    case TimeFormat::system:
      return QStringLiteral("system");
    case TimeFormat::h12:
      return QStringLiteral("h12");
    case TimeFormat::h24:
      // Left to the return below, which also gives the function a result for a value outside the
      // enum.
      break;
  }
  return QStringLiteral("h24");
}
TimeFormat timeFormatFromText(const QString& text) {
  if (text == QLatin1String("system"))
    return TimeFormat::system;
  if (text == QLatin1String("h12"))
    return TimeFormat::h12;
  return TimeFormat::h24;
}

QString desktopNavPlacementToText(DesktopNavPlacement value) {
  return value == DesktopNavPlacement::left ? QStringLiteral("left") : QStringLiteral("bottom");
}
DesktopNavPlacement desktopNavPlacementFromText(const QString& text) {
  return text == QLatin1String("left") ? DesktopNavPlacement::left : DesktopNavPlacement::bottom;
}

QString desktopLeftNavWidthToText(DesktopLeftNavWidth value) {
  return value == DesktopLeftNavWidth::narrow ? QStringLiteral("narrow") : QStringLiteral("wide");
}
DesktopLeftNavWidth desktopLeftNavWidthFromText(const QString& text) {
  // The older names survive only in reading: "floatingCompact" becomes narrow, which is written
  // back as "narrow".
  if (text == QLatin1String("narrow") || text == QLatin1String("fullHeightCompact") ||
      text == QLatin1String("floatingCompact")) {
    return DesktopLeftNavWidth::narrow;
  }
  return DesktopLeftNavWidth::wide;
}

QString DesktopNavPlacementX::localizedName(DesktopNavPlacement value, bool russian) {
  if (value == DesktopNavPlacement::left)
    return russian ? QStringLiteral("Слева") : QStringLiteral("Left");
  return russian ? QStringLiteral("Снизу") : QStringLiteral("Bottom");
}

// Doubles as the list of known modes in sanitizeActivityModeOrder, so a mode missing here is
// dropped from the orders it cleans.
QStringList Settings::defaultActivityModeOrder() {
  return {QStringLiteral("timeline"), QStringLiteral("list"), QStringLiteral("days"),
          QStringLiteral("calendar")};
}

Settings Settings::defaults(DateTime now) {
  // Everything but the creation time comes from the member initialisers; updatedAt stays empty
  // until a write stamps it.
  Settings settings;
  settings.createdAt = now;
  return settings;
}

// An unset change keeps the current value. What counts is whether the optional is set, not what it
// holds: an empty spellCheckLanguages list or false for proofreadingEnabled is a real change. A
// new field needs a line here as well as in Changes, or its change is silently lost.
Settings Settings::copyWith(const Changes& c) const {
  Settings next = *this;
  if (c.language)
    next.language = *c.language;
  if (c.themeMode)
    next.themeMode = *c.themeMode;
  if (c.darkVariant)
    next.darkVariant = *c.darkVariant;
  if (c.knowledgeEditorBackground)
    next.knowledgeEditorBackground = *c.knowledgeEditorBackground;
  if (c.uiScale)
    next.uiScale = *c.uiScale;
  if (c.desktopNavPlacement)
    next.desktopNavPlacement = *c.desktopNavPlacement;
  if (c.desktopLeftNavStyle)
    next.desktopLeftNavStyle = *c.desktopLeftNavStyle;
  if (c.timeFormat)
    next.timeFormat = *c.timeFormat;
  if (c.activityModeOrder)
    next.activityModeOrder = *c.activityModeOrder;
  if (c.knowledgeDefaultView)
    next.knowledgeDefaultView = *c.knowledgeDefaultView;
  if (c.proofreadingEnabled)
    next.proofreadingEnabled = *c.proofreadingEnabled;
  if (c.spellCheckLanguages)
    next.spellCheckLanguages = *c.spellCheckLanguages;
  if (c.updatedAt)
    next.updatedAt = *c.updatedAt;
  return next;
}

// For "days", "foo", "days", "list" the first loop keeps "days" and "list", and the second appends
// "timeline" and "calendar". An empty order gives the default one.
QStringList sanitizeActivityModeOrder(const QStringList& order) {
  const QStringList known = Settings::defaultActivityModeOrder();
  QStringList result;
  for (const QString& entry : order) {
    if (known.contains(entry) && !result.contains(entry))
      result.append(entry);
  }
  for (const QString& id : known) {
    if (!result.contains(id))
      result.append(id);
  }
  return result;
}

SettingsModel SettingsModel::fromEntity(const Settings& s) {
  // Filled by position, so this must follow the declaration order of SettingsModel, which puts
  // timeFormat after knowledgeDefaultView, unlike Settings. Many neighbours are strings, and
  // swapping two of them would still compile.
  return {s.id,
          s.language,
          s.themeMode,
          darkVariantToText(s.darkVariant),
          knowledgeEditorBackgroundToText(s.knowledgeEditorBackground),
          s.uiScale,
          s.desktopNavPlacement,
          s.desktopLeftNavStyle,
          s.activityModeOrder,
          knowledgeViewToText(s.knowledgeDefaultView),
          timeFormatToText(s.timeFormat),
          syncModeToText(s.syncMode),
          s.proofreadingEnabled,
          s.spellCheckLanguages,
          s.deviceName,
          s.createdAt,
          s.updatedAt};
}

// Reading is lossy for enum texts: an unknown darkVariant turns into black, and saving the entity
// then stores "black". desktopNavPlacement and desktopLeftNavStyle are copied as text, so an
// unknown value there survives the round trip.
Settings SettingsModel::toEntity() const {
  Settings s;
  s.id = id;
  s.language = language;
  s.themeMode = themeMode;
  s.darkVariant = darkVariantFromText(darkVariant);
  s.knowledgeEditorBackground = knowledgeEditorBackgroundFromText(knowledgeEditorBackground);
  s.uiScale = uiScale;
  s.desktopNavPlacement = desktopNavPlacement;
  s.desktopLeftNavStyle = desktopLeftNavStyle;
  s.timeFormat = timeFormatFromText(timeFormat);
  s.activityModeOrder = activityModeOrder;
  s.knowledgeDefaultView = knowledgeViewFromText(knowledgeDefaultView);
  s.syncMode = syncModeFromText(syncMode);
  s.proofreadingEnabled = proofreadingEnabled;
  s.spellCheckLanguages = spellCheckLanguages;
  s.deviceName = deviceName;
  s.createdAt = createdAt;
  s.updatedAt = updatedAt;
  return s;
}

}  // namespace quelta
