#pragma once

#include "app/app_fonts.h"
#include "shared/theme/theme_controller.h"

#include <QDir>
#include <QImage>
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

// The window of a screenshot test: a QML file shown by `showThemed`, and the theme that colours it.
class ThemedWindow {
 public:
  ThemedWindow() = default;
  ThemedWindow(const ThemedWindow&) = delete;
  ThemedWindow& operator=(const ThemedWindow&) = delete;
  ~ThemedWindow() { close(); }

  // Empty once the window is exposed, otherwise what went wrong.
  QString show(const QString& qmlFile) { return showThemed(qmlFile, theme_, view_); }

  // Draws in `mode`, the dark one in `darkVariant`.
  void setTheme(ThemeController::Mode mode, ThemeController::Variant darkVariant) {
    theme_->setDarkVariant(darkVariant);
    theme_->setTheme(mode);
  }

  QQuickView& view() const { return *view_; }
  ThemeController& theme() const { return *theme_; }

  // The window goes first: its items read the process-wide theme until they are gone.
  void close() {
    view_.reset();
    ThemeController::setInstance(nullptr);
    theme_.reset();
  }

 private:
  std::unique_ptr<ThemeController> theme_;
  std::unique_ptr<QQuickView> view_;
};

// The rows "light" and "dark" of the columns "name" and "mode".
inline void addLightAndDarkRows() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<ThemeController::Mode>("mode");
  QTest::newRow("light") << QStringLiteral("light") << ThemeController::Mode::Light;
  QTest::newRow("dark") << QStringLiteral("dark") << ThemeController::Mode::Dark;
}

// Saves the picture as "<dir>/<name>.png", making the folder if it is missing.
inline bool saveScreenshot(const QImage& image, const QString& dir, const QString& name) {
  QDir().mkpath(dir);
  return image.save(dir + u'/' + name + QStringLiteral(".png"));
}

}  // namespace quelta::test
