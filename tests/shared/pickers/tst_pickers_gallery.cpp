#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Renders every control of the pickers module in the light and dark themes into the build folder for a
// person to look at, and checks what a picture can show without one.
class TestPickersGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    const QString failure = window_.show(QStringLiteral(PICKERS_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  void renders_data() { test::addLightAndDarkRows(); }

  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Gray);
    // The rings ease to their fractions.
    QTest::qWait(700);
    const QImage image = window_.view().grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), u"pickers-"_s + name));
    // The page follows the theme: light page in the light theme, dark in the dark one.
    const double page = image.pixelColor(QPoint(5, 5)).lightnessF();
    QVERIFY2(mode == ThemeController::Mode::Light ? page > 0.8 : page < 0.3,
             qPrintable(QString::number(page)));
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
};

QTEST_MAIN(TestPickersGallery)
#include "tst_pickers_gallery.moc"
