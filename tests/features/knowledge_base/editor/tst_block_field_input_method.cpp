/*
 * Sends synthetic input method events to a text field loaded from inline QML and checks what the
 * attached controller holds after each. The preedit event must leave the controller's text and
 * marks alone, and the commit event must then bring text, caret and mark up to date. The order
 * matters: the window is exposed, the caret set, the controller attached and focus gained before
 * an event is sent.
 */
#include "features/knowledge_base/editor/block_text_editing_controller.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// An input method's composition reaches the controller once, when it is committed: text that is still
// being composed is not diffed, so marks do not move under it.
class TestBlockFieldInputMethod : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void composedTextReachesTheControllerOnCommit();
};

void TestBlockFieldInputMethod::composedTextReachesTheControllerOnCommit() {
  // The style must be chosen before QML that uses Qt Quick Controls is loaded.
  QQuickStyle::setStyle(u"Basic"_s);
  QQuickView view;
  view.engine()->addImportPath(u"qrc:/qt/qml"_s);
  view.setSource(
      QUrl(u"data:text/plain,import QtQuick%0Aimport Quelta.TextInput%0A"
           "SqueezeCaretField { width: 300; height: 40 }"_s));
  QCOMPARE(view.status(), QQuickView::Ready);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  BlockTextEditingController controller(u"xy"_s, {{0, 2, TextMarkType::bold, std::nullopt}});
  controller.setCaret(0);
  QQuickItem* shell = view.rootObject();
  shell->setProperty("controller", QVariant::fromValue(static_cast<QObject*>(&controller)));
  // Focus and events go to this inner item; the root object is a shell around it.
  auto* field = shell->property("field").value<QQuickItem*>();
  QVERIFY(field);
  QCOMPARE(field->property("text").toString(), u"xy"_s);
  field->forceActiveFocus();
  // Focus can arrive later, through the event loop, so this polls.
  QTRY_VERIFY(field->hasActiveFocus());
  QCOMPARE(field->property("cursorPosition").toInt(), 0);

  QInputMethodEvent preedit(u"ab"_s, {});
  QCoreApplication::sendEvent(field, &preedit);
  QVERIFY(field->property("inputMethodComposing").toBool());
  QCOMPARE(controller.logicalText(), u"xy"_s);
  QCOMPARE(controller.marks().first().end, 2);

  QInputMethodEvent commit;
  // The commit event's own preedit is empty, so it ends the composition as well as inserting the
  // text.
  commit.setCommitString(u"ab"_s);
  QCoreApplication::sendEvent(field, &commit);
  QVERIFY(!field->property("inputMethodComposing").toBool());
  QCOMPARE(controller.logicalText(), u"abxy"_s);
  QCOMPARE(controller.logicalCaret(), 2);
  // Typed at the mark's start, the composed text joins the mark.
  QCOMPARE(controller.marks().first(), (TextMark{0, 4, TextMarkType::bold, std::nullopt}));
}

QTEST_MAIN(TestBlockFieldInputMethod)
#include "tst_block_field_input_method.moc"
