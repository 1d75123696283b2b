#include "app/app_fonts.h"
#include "app/theme/theme_controller.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Renders the navigation bars, a desktop page overlay and an anchored menu in the light and dark themes into
// the build folder for a person to look at, and checks what a picture can show without one.
class TestNavigationGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QQuickStyle::setStyle(u"Basic"_s);
    QCOMPARE(loadBundledFonts(), u"Inter"_s);
    theme_ = std::make_unique<ThemeController>(
        std::make_shared<ThemeCubit>(std::make_shared<InMemoryThemeSettingsSource>()));
    theme_->setSystemDark(false);
    ThemeController::setInstance(theme_.get());
    view_ = std::make_unique<QQuickView>();
    view_->engine()->addImportPath(u"qrc:/qt/qml"_s);
    view_->setSource(QUrl::fromLocalFile(QStringLiteral(NAVIGATION_GALLERY_QML)));
    QVERIFY2(view_->status() == QQuickView::Ready, qPrintable(view_->errors().value(0).toString()));
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  }

  void renders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ThemeController::Mode>("mode");
    QTest::newRow("light") << u"light"_s << ThemeController::Mode::Light;
    QTest::newRow("dark") << u"dark"_s << ThemeController::Mode::Dark;
  }

  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    theme_->setDarkVariant(ThemeController::Variant::Gray);
    theme_->setTheme(mode);
    QQuickItem* root = view_->rootObject();
    QVERIFY(QMetaObject::invokeMethod(root, "openMenu"));
    QTest::qWait(400);

    const QImage image = view_->grabWindow();
    QVERIFY(!image.isNull());
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(image.save(QStringLiteral(SCREENSHOT_DIR) + u"/navigation-"_s + name + u".png"_s));

    // The backdrop behind the page panel is dimmed against the page, and the panel stands out from it.
    const auto lightness = [&](QPoint at) { return image.pixelColor(at).lightnessF(); };
    QVERIFY(lightness({570, 30}) < lightness({1090, 700}) || mode == ThemeController::Mode::Dark);
    QVERIFY(lightness({570, 30}) != lightness({700, 300}));
    // The selected section draws in the accent, not in the muted icon colour.
    QVERIFY(image.pixelColor(QPoint(320, 71)) != image.pixelColor(QPoint(392, 71)));
    QVERIFY(QMetaObject::invokeMethod(root, "closeMenu"));
    QTest::qWait(300);
  }

  void cleanupTestCase() {
    view_.reset();
    ThemeController::setInstance(nullptr);
  }

 private:
  std::unique_ptr<ThemeController> theme_;
  std::unique_ptr<QQuickView> view_;
};

QTEST_MAIN(TestNavigationGallery)
#include "tst_navigation_gallery.moc"
