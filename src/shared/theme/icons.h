#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace quelta {

// The icon fonts as QML sees them: the text and font family that draw a named icon, and the stored
// icon names of items.
class Icons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum class Style { Regular, Round, Outlined, Symbols };
  Q_ENUM(Style)

  explicit Icons(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QString family(quelta::Icons::Style style) const;
  // Empty when the style's font has no icon of that name.
  Q_INVOKABLE QString glyph(const QString& name, quelta::Icons::Style style = Style::Regular) const;
  // { name, style } that draw a name carrying its style as a suffix ("event_rounded"); other names keep
  // `style`.
  Q_INVOKABLE QVariantMap styledName(const QString& name, quelta::Icons::Style style = Style::Regular) const;
  // The text and family that draw `name` at `fill` (0..1), as Icon draws an icon given a fill, in two
  // plain calls for the many small icons a view makes at once (see filledIconName).
  Q_INVOKABLE QString filledGlyph(const QString& name, double fill) const;
  Q_INVOKABLE QString filledFamily(const QString& name, double fill) const;
  // The catalogue name a stored icon text stands for (a name, or a stored code point); empty for none.
  Q_INVOKABLE QString storedIconName(const QString& stored) const;
  Q_INVOKABLE QString categoryLabel(const QString& categoryId, bool russian) const;
  Q_INVOKABLE QStringList categoryIds() const;
  Q_INVOKABLE QStringList categoryIconNames(const QString& categoryId) const;
};

// Loads the bundled icon fonts; returns the families that loaded.
QStringList loadIconFonts();

}  // namespace quelta
