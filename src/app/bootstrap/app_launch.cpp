#include "app/bootstrap/app_launch.h"

#include "shared/theme/theme_controller.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {
const QString kStartBackground = u"start_background"_s;
}  // namespace

AppLaunch::AppLaunch(QQmlApplicationEngine& engine, AppRuntime& runtime, QObject* parent)
    : QObject(parent), engine_(engine), runtime_(runtime) {
  startWindowWait_.setSingleShot(true);
  startWindowWait_.setInterval(kStartWindowWait);
  connect(&startWindowWait_, &QTimer::timeout, this, &AppLaunch::loadAppWindow);
  // Only an open account's theme is kept: the defaults shown while an account switches are not the user's.
  connect(&runtime_.shell(), &AppShell::phaseChanged, this, &AppLaunch::keepBackground);
  if (ThemeController* theme = ThemeController::installedInstance())
    connect(theme, &ThemeController::themeChanged, this, &AppLaunch::keepBackground);
}

AppLaunch::~AppLaunch() {
  if (startWindow_)
    delete startWindow_.data();
}

QColor AppLaunch::keptBackground(const QString& preferencesPath) {
  const QColor kept(QSettings(preferencesPath, QSettings::IniFormat).value(kStartBackground).toString());
  if (kept.isValid())
    return kept;
  const ThemeController* theme = ThemeController::installedInstance();
  return theme ? theme->colors().background : QColor(Qt::white);
}

void AppLaunch::begin() {
  engine_.addImportPath(u"qrc:/qt/qml"_s);
  const QString preferences = runtime_.bootstrap().environment()->preferencesPath;
  QQmlComponent component(&engine_, QUrl(u"qrc:/qt/qml/Quelta/App/qml/StartWindow.qml"_s));
  QObject* made = component.createWithInitialProperties({{u"background"_s, keptBackground(preferences)}});
  startWindow_ = qobject_cast<QQuickWindow*>(made);
  if (!startWindow_) {
    delete made;
    // Without a start window the app's window is all there is to show.
    loadAppWindow();
    return;
  }
  connect(startWindow_, &QQuickWindow::frameSwapped, this, &AppLaunch::loadAppWindow, Qt::QueuedConnection);
  startWindowWait_.start();
  startWindow_->show();
}

void AppLaunch::loadAppWindow() {
  if (loading_)
    return;
  loading_ = true;
  startWindowWait_.stop();
  if (startWindow_)
    disconnect(startWindow_, &QQuickWindow::frameSwapped, this, nullptr);
  engine_.setInitialProperties({{u"shell"_s, QVariant::fromValue(&runtime_.shell())}});
  engine_.load(QUrl(u"qrc:/qt/qml/Quelta/App/qml/Main.qml"_s));
  for (QObject* root : engine_.rootObjects()) {
    if (root->objectName() == u"appWindow"_s)
      appWindow_ = qobject_cast<QQuickWindow*>(root);
  }
  if (appWindow_)
    closeStartWindowWhenDrawn();
  else if (startWindow_)
    delete startWindow_.data();
  Q_EMIT appWindowLoaded(appWindow_);
  starting_.emplace(runtime_.shell().start());
}

void AppLaunch::closeStartWindowWhenDrawn() {
  // The app's window shows itself once the start has placed and themed it; its first frame then stands
  // where the start window stood.
  connect(
      appWindow_, &QQuickWindow::frameSwapped, this,
      [this] {
        if (!appWindow_->isVisible())
          return;
        disconnect(appWindow_, &QQuickWindow::frameSwapped, this, nullptr);
        if (startWindow_)
          startWindow_->deleteLater();
      },
      Qt::QueuedConnection);
}

void AppLaunch::keepBackground() {
  if (runtime_.shell().phase() != AppShell::Phase::Ready)
    return;
  const ThemeController* theme = ThemeController::installedInstance();
  const QString preferences = runtime_.bootstrap().environment()->preferencesPath;
  if (!theme || preferences.isEmpty())
    return;
  QSettings settings(preferences, QSettings::IniFormat);
  const QString background = theme->colors().background.name(QColor::HexArgb);
  if (settings.value(kStartBackground).toString() != background)
    settings.setValue(kStartBackground, background);
}

}  // namespace quelta
