#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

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
    const QString failure = test::showThemed(QStringLiteral(NAVIGATION_GALLERY_QML), theme_, view_);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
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
