#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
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
    const QString failure = test::showThemed(QStringLiteral(PICKERS_GALLERY_QML), theme_, view_);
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
    // The rings ease to their fractions.
    QTest::qWait(700);
    const QImage image = view_->grabWindow();
    QVERIFY(!image.isNull());
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(image.save(QStringLiteral(SCREENSHOT_DIR) + u"/pickers-"_s + name + u".png"_s));
    // The page follows the theme: light page in the light theme, dark in the dark one.
    const double page = image.pixelColor(QPoint(5, 5)).lightnessF();
    QVERIFY2(mode == ThemeController::Mode::Light ? page > 0.8 : page < 0.3,
             qPrintable(QString::number(page)));
  }

  void cleanupTestCase() {
    view_.reset();
    ThemeController::setInstance(nullptr);
  }

 private:
  std::unique_ptr<ThemeController> theme_;
  std::unique_ptr<QQuickView> view_;
};

QTEST_MAIN(TestPickersGallery)
#include "tst_pickers_gallery.moc"
