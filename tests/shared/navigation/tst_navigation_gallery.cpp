#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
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
    const QString failure = window_.show(QStringLiteral(NAVIGATION_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  void renders_data() { test::addLightAndDarkRows(); }

  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Gray);
    QQuickItem* root = window_.view().rootObject();
    QVERIFY(QMetaObject::invokeMethod(root, "openMenu"));
    QTest::qWait(400);

    const QImage image = window_.view().grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), u"navigation-"_s + name));

    // The backdrop behind the page panel is dimmed against the page, and the panel stands out from it.
    const auto lightness = [&](QPoint at) { return image.pixelColor(at).lightnessF(); };
    QVERIFY(lightness({570, 30}) < lightness({1090, 700}) || mode == ThemeController::Mode::Dark);
    QVERIFY(lightness({570, 30}) != lightness({700, 300}));
    // The selected section draws in the accent, not in the muted icon colour.
    QVERIFY(image.pixelColor(QPoint(320, 71)) != image.pixelColor(QPoint(392, 71)));
    QVERIFY(QMetaObject::invokeMethod(root, "closeMenu"));
    QTest::qWait(300);
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
};

QTEST_MAIN(TestNavigationGallery)
#include "tst_navigation_gallery.moc"
