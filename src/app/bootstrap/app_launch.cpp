#include "app/bootstrap/app_launch.h"

#include "shared/theme/theme_controller.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {
const QString kStartBackground = u"start_background"_s;
const QUrl kAppWindowUrl(u"qrc:/qt/qml/Quelta/App/qml/Main.qml"_s);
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
  // The app's window imports every view the shell can show; reading them is most of its load, and it
  // needs nothing of the account. It is read on the engine's loading thread from here on, after the start
  // window's own file, which would otherwise wait behind it.
  appWindowFile_ = new QQmlComponent(&engine_, this);
  appWindowFile_->loadUrl(kAppWindowUrl, QQmlComponent::Asynchronous);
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
  // The start builds the account's services meanwhile; only its window step waits for the window.
  appWindowMade_.start();
  runtime_.bootstrap().setWindowLoaded(appWindowMade_.future());
  starting_.emplace(runtime_.shell().start());
  if (appWindowFile_ && appWindowFile_->isLoading())
    connect(appWindowFile_, &QQmlComponent::statusChanged, this, &AppLaunch::makeAppWindow);
  else
    makeAppWindow();
}

void AppLaunch::makeAppWindow() {
  if (appWindowMade_.future().isFinished() || (appWindowFile_ && appWindowFile_->isLoading()))
    return;
  // The file read ahead is the engine's from now on: the load below takes it from the engine's cache.
  engine_.setInitialProperties({{u"shell"_s, QVariant::fromValue(&runtime_.shell())}});
  engine_.load(kAppWindowUrl);
  if (appWindowFile_)
    appWindowFile_->deleteLater();
  for (QObject* root : engine_.rootObjects()) {
    if (root->objectName() == u"appWindow"_s)
      appWindow_ = qobject_cast<QQuickWindow*>(root);
  }
  if (appWindow_)
    closeStartWindowWhenDrawn();
  else if (startWindow_)
    delete startWindow_.data();
  appWindowMade_.finish();
  Q_EMIT appWindowLoaded(appWindow_);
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

#include "moc_app_launch.cpp"
