#include "app/app_fonts.h"

#include "core/logging/logger.h"
#include "shared/theme/icons.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QFontDatabase>
#include <QGuiApplication>

// Every executable that shows the app's views loads the fonts first, so the kit's static QML modules are
// imported here once for all of them.
Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)

namespace quelta {

QString loadBundledFonts() {
  static const Logger logger(QStringLiteral("Fonts"));
  QString family;
  for (const char* weight : {"Regular", "Medium", "SemiBold", "Bold"}) {
    const QString path = QStringLiteral(":/fonts/Inter-%1.otf").arg(QLatin1String(weight));
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
      logger.warning(QStringLiteral("Failed to load font ") + path);
      continue;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (family.isEmpty() && !families.isEmpty())
      family = families.first();
  }
  loadIconFonts();
  if (!family.isEmpty()) {
    QFont font(family);
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
  }
  return family;
}

}  // namespace quelta
