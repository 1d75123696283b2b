#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ShellPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Pictures of the desktop shell in the light, dark-gray and black themes, left in the build folder for a
// person to look at, with the few checks a picture allows without one.
class TestShellGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    const QString failure = window_.show(QStringLiteral(SHELL_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QMetaObject::invokeMethod(window_.view().rootObject(), "arrange"));
    // The pointer rests over the page, away from every button of the strip.
    QTest::mouseMove(&window_.view(), QPoint(640, 500));
  }

  void renders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ThemeController::Mode>("mode");
    QTest::addColumn<ThemeController::Variant>("variant");
    QTest::newRow("light") << u"light"_s << ThemeController::Mode::Light << ThemeController::Variant::Gray;
    QTest::newRow("dark-gray") << u"dark-gray"_s << ThemeController::Mode::Dark
                               << ThemeController::Variant::Gray;
    QTest::newRow("black") << u"black"_s << ThemeController::Mode::Dark << ThemeController::Variant::Black;
  }

  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    QFETCH(ThemeController::Variant, variant);
    window_.setTheme(mode, variant);
    QTest::qWait(600);

    const QImage image = window_.view().grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), u"desktop-shell-"_s + name));

    const AppColors colors = window_.theme().colors();
    // The strip is drawn in its own colour, the active tab stands out from it, and the page below is the
    // theme's background.
    QCOMPARE(image.pixelColor(QPoint(700, 20)), colors.tabStripBackground);
    QVERIFY(image.pixelColor(QPoint(700, 20)) != image.pixelColor(QPoint(230, 4)));
    QCOMPARE(image.pixelColor(QPoint(20, 400)), colors.background);
  }

  // The side panel and the compact shell, in the light theme.
  void rendersOtherLayouts() {
    window_.theme().setTheme(ThemeController::Mode::Light);
    QQuickView& view = window_.view();
    QVERIFY(QMetaObject::invokeMethod(view.rootObject(), "useSidePanel", Q_ARG(QVariant, true)));
    QTest::qWait(600);
    QVERIFY(test::saveScreenshot(view.grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"desktop-shell-side-panel"_s));

    QVERIFY(QMetaObject::invokeMethod(view.rootObject(), "useSidePanel", Q_ARG(QVariant, false)));
    view.rootObject()->setSize(QSizeF(420, 800));
    view.resize(420, 800);
    QTest::qWait(600);
    const QImage compact = view.grabWindow();
    QVERIFY(test::saveScreenshot(compact, QStringLiteral(SCREENSHOT_DIR), u"compact-shell"_s));
    // No tab strip on a compact window: the top is the page's background.
    QCOMPARE(compact.pixelColor(QPoint(200, 10)), window_.theme().colors().background);
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
};

QTEST_MAIN(TestShellGallery)
#include "tst_shell_gallery.moc"
