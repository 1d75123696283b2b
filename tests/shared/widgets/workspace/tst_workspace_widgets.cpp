/*
 * Checks the workspace initials and the avatar and badge items of a gallery QML page. The initials
 * rows call a static function and need no window. The rendering rows share one window that
 * initTestCase opens: each row switches its theme, reads item properties by object name and saves
 * a screenshot.
 */
#include "shared/widgets/workspace/workspace_initials.h"

#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QTest>

// Stays outside any namespace, as the macro declares symbols; the reference keeps the linker from
// dropping a statically linked plugin.
Q_IMPORT_QML_PLUGIN(Quelta_WorkspacePlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

class TestWorkspaceWidgets : public QObject {
  Q_OBJECT

  QQuickItem* item(const char* name) {
    return window_.view().rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
  }

 private Q_SLOTS:
  void initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("empty") << ""
                           << "?";
    QTest::newRow("lower case") << "garden"
                                << "G";
    // The expected initial is two UTF-16 units, E and its combining accent, so taking only the
    // first unit would fail here.
    QTest::newRow("combining accent") << u"e\u0301tudes"_s << u"E\u0301"_s;
    QTest::newRow("emoji with a skin tone") << u"👍🏽 team"_s << u"👍🏽"_s;
    // A flag is two regional indicators, four UTF-16 units, that must stay together.
    QTest::newRow("flag") << u"🇩🇪 Berlin"_s << u"🇩🇪"_s;
    // Names are not trimmed: a leading space is itself the initial.
    QTest::newRow("leading space") << " x"
                                   << " ";
    QTest::newRow("cyrillic") << u"работа"_s << u"Р"_s;
  }
  void initials() {
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(WorkspaceInitials::initialOf(name), initial);
  }

  void initTestCase() {
    const QString failure = window_.show(QStringLiteral(WORKSPACE_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  void renders_data() { test::addLightAndDarkRows(); }
  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Black);
    // Runs the event loop so the new theme can reach the items before they are read and grabbed.
    QTest::qWait(200);
    const AppColors colors = window_.theme().colors();

    // Without a colour the avatar is the warning colour at 18 %, its letter in the full colour.
    QQuickItem* plain = item("plain");
    QColor fill = plain->property("color").value<QColor>();
    // rgb() leaves alpha out, so the next check covers it; rounding absorbs colour quantisation,
    // as 46/255 is 0.1804 and gives 18.
    QCOMPARE(fill.rgb(), colors.warning.rgb());
    QCOMPARE(qRound(fill.alphaF() * 100), 18);
    QCOMPARE(plain->findChild<QQuickItem*>(u"avatarInitial"_s)->property("text").toString(), u"G"_s);
    QCOMPARE(item("empty")->findChild<QQuickItem*>(u"avatarInitial"_s)->property("text").toString(), u"?"_s);
    QCOMPARE(item("coloured")->property("color").value<QColor>().rgb(), QColor(u"#34C759"_s).rgb());

    QCOMPARE(item("none")->width(), 0.0);
    QVERIFY(!item("none")->isVisible());
    QCOMPARE(item("one")->width(), 16.0);
    // Two digits must widen the badge beyond the 16 of a single one.
    QVERIFY(item("twelve")->width() > 16.0);
    QCOMPARE(item("twelve")->findChild<QQuickItem*>(u"badgeCount"_s)->property("text").toString(), u"12"_s);

    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"workspace-widgets-"_s + name));
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
};

QTEST_MAIN(TestWorkspaceWidgets)
#include "tst_workspace_widgets.moc"
