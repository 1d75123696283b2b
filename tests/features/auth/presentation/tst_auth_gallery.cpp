/*
 * Drives the auth pages in a window against AuthTestBackend. A QML function in the window's root
 * object brings up a page, then the test fills in its fields, calls its submit and grabs the
 * window. One window and one backend serve all rows, so each row starts by setting the theme and
 * resetting the backend.
 */
#include "auth_test_backend.h"
#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QTest>

// Ties the statically linked QML module into the executable; otherwise the linker may drop the
// plugin and its types would not be found.
Q_IMPORT_QML_PLUGIN(Quelta_AuthPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Pictures of the sign-in, registration and welcome pages in the light and dark themes, left in the build
// folder for a person to look at.
class TestAuthGallery : public QObject {
  Q_OBJECT

  QQuickItem* show(const QString& page) {
    // Arguments and result of a QML function called this way travel as QVariant, hence the
    // wrapping. The cast at the end gives null if no item came back.
    QVariant item;
    QMetaObject::invokeMethod(window_.view().rootObject(), "show", Q_RETURN_ARG(QVariant, item),
                              Q_ARG(QVariant, page),
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(&backend_)));
    QTest::qWait(400);
    return qobject_cast<QQuickItem*>(item.value<QObject*>());
  }

  void shoot(const QString& name) {
    const QImage image = window_.view().grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), name));
    // The page is drawn in the theme's own background.
    QCOMPARE(image.pixelColor(QPoint(4, 4)), window_.theme().colors().background);
  }

  // Finds the field by its objectName, then the object named input inside it, and sets the text
  // directly, without key events or focus.
  void typeInto(QQuickItem* page, const char* field, const QString& text) {
    auto* input =
        page->findChild<QQuickItem*>(QString::fromLatin1(field))->findChild<QQuickItem*>(u"input"_s);
    input->setProperty("text", text);
  }

 private Q_SLOTS:
  void initTestCase() {
    const QString failure = window_.show(QStringLiteral(AUTH_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    window_.view().resize(1000, 860);
  }

  void renders_data() { test::addLightAndDarkRows(); }
  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Gray);
    // The reset replaces the auth service, and a view model keeps the one it was made with, so
    // this has to come before the page is shown.
    backend_.reset();

    QQuickItem* login = show(u"login"_s);
    QVERIFY(login);
    shoot(u"login-"_s + name);
    typeInto(login, "emailField", test::AuthTestBackend::kEmail);
    typeInto(login, "passwordField", test::AuthTestBackend::kPassword);
    // Holds the login reply back for 3000 ms, so the page is still loading when it is checked and
    // grabbed about 300 ms after the submit. The 10000 ms limit below leaves room for the delay to
    // run out.
    backend_.delay(u"login"_s, 3000);
    QMetaObject::invokeMethod(login, "submit");
    QTest::qWait(300);
    QVERIFY(login->property("loading").toBool());
    shoot(u"login-loading-"_s + name);
    QTRY_VERIFY_WITH_TIMEOUT(!login->property("loading").toBool(), 10000);

    QQuickItem* registration = show(u"register"_s);
    QVERIFY(registration);
    typeInto(registration, "nameField", u"Bea"_s);
    // Nothing is typed into the email field, so the picture shows the form after an incomplete
    // submit.
    typeInto(registration, "passwordField", u"1234567"_s);
    QMetaObject::invokeMethod(registration, "submit");
    QTest::qWait(200);
    shoot(u"register-"_s + name);

    show(u"welcome"_s);
    QTest::qWait(300);
    shoot(u"welcome-"_s + name);
  }

  // Closes the window while the backend handed to the pages still exists; as the later member,
  // backend_ is destroyed before window_.
  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
  test::AuthTestBackend backend_;
};

QTEST_MAIN(TestAuthGallery)
#include "moc_auth_test_backend.cpp"
#include "tst_auth_gallery.moc"
