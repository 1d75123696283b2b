#pragma once

#include "app/app_fonts.h"
#include "shared/theme/theme_controller.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QString>
#include <QTest>
#include <QUrl>

#include <memory>

namespace quelta::test {

// Shows `qmlFile` as the app draws: Basic style, the bundled fonts and a light theme made the process-wide
// one. Gives an empty text once the window is exposed, otherwise what went wrong.
inline QString showThemed(const QString& qmlFile, std::unique_ptr<ThemeController>& theme,
                          std::unique_ptr<QQuickView>& view) {
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  if (const QString family = loadBundledFonts(); family != QStringLiteral("Inter"))
    return QStringLiteral("the bundled font did not load, got: ") + family;
  theme = std::make_unique<ThemeController>(
      std::make_shared<ThemeCubit>(std::make_shared<InMemoryThemeSettingsSource>()));
  theme->setSystemDark(false);
  ThemeController::setInstance(theme.get());
  view = std::make_unique<QQuickView>();
  view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view->setSource(QUrl::fromLocalFile(qmlFile));
  if (view->status() != QQuickView::Ready)
    return view->errors().value(0).toString();
  view->show();
  if (!QTest::qWaitForWindowExposed(view.get()))
    return QStringLiteral("the window was never exposed");
  return {};
}

}  // namespace quelta::test
