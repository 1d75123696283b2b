/*
 * Checks that a text field gets its ProofreadUnderlines item, and that the spelling dictionary
 * starts to load, when the proofread property turns true and not before. Two fields are built from
 * inline QML, then the property is switched on and off again on one of them. The dictionary is a
 * process-wide singleton, so the order counts: the not-loaded checks have to come before the
 * switch.
 */
#include "shared/proofreading/spell_dictionary.h"
#include "shared/text_input/proofread_underlines.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// A fresh process: nothing has loaded the dictionaries before the fields are made.
class TestProofreadLayer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void onlyProofreadFieldsHaveTheLayer();
};

void TestProofreadLayer::onlyProofreadFieldsHaveTheLayer() {
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/qt/qml"_s);
  QQmlComponent component(&engine);
  component.setData(R"(
      import QtQuick
      import Quelta.TextInput
      Column {
          SqueezeCaretField { objectName: "search"; width: 200; maxLines: 1 }
          SqueezeCaretField { objectName: "notes"; width: 200 }
      })",
                    QUrl());
  const std::unique_ptr<QObject> root(component.create());
  QVERIFY2(root, qPrintable(component.errorString()));
  QCoreApplication::processEvents();

  QCOMPARE(root->findChildren<ProofreadUnderlines*>().size(), 0);
  QVERIFY(!SpellDictionary::instance().loading());
  QVERIFY(!SpellDictionary::instance().isLoaded());

  auto* notes = root->findChild<QQuickItem*>(u"notes"_s);
  QVERIFY(notes);
  notes->setProperty("proofread", true);
  const QList<ProofreadUnderlines*> layers = root->findChildren<ProofreadUnderlines*>();
  QCOMPARE(layers.size(), 1);
  QCOMPARE(notes->property("underlines").value<QObject*>(), layers.first());
  // Loading may already be over here, so both states pass; the next line then polls for up to 20
  // seconds.
  QVERIFY(SpellDictionary::instance().loading() || SpellDictionary::instance().isLoaded());
  QTRY_VERIFY_WITH_TIMEOUT(SpellDictionary::instance().isLoaded(), 20000);

  notes->setProperty("proofread", false);
  // Polled while events run, so a removal that is put off to a later event loop turn still passes.
  QTRY_COMPARE(root->findChildren<ProofreadUnderlines*>().size(), 0);
}

QTEST_MAIN(TestProofreadLayer)

#include "tst_proofread_layer.moc"
