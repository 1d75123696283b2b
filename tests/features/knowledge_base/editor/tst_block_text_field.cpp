/*
 * Starts Qt Quick Test for the QML tests of the block text field and gives them their C++ side.
 * Setup first sets the style and fonts, then registers the controller type and one shared
 * EditorProbe with the engine. The probe turns marks into strings and back, and turns the
 * controller's callbacks into properties that QML can watch. A test must call watch on a
 * controller before its backspaces and opened links are counted.
 */
#include "app/app_fonts.h"
#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "support/drawn_marks.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// What the QML tests need of the C++ side: marks as text, the controller's callbacks, the clipboard and
// where screenshots go.
class EditorProbe : public QObject {
  Q_OBJECT
  Q_PROPERTY(int backspaces MEMBER backspaces_ NOTIFY probed)
  Q_PROPERTY(QStringList openedLinks MEMBER openedLinks_ NOTIFY probed)

 public:
  // "bold 0-2, link 3-5 https://x" (a link's target after its range).
  Q_INVOKABLE QString marks(BlockTextEditingController* controller) const {
    QStringList parts;
    for (const TextMark& m : controller->marks()) {
      parts.append(textMarkTypeName(m.type) + u' ' + QString::number(m.start) + u'-' +
                   QString::number(m.end) + (m.href ? u' ' + *m.href : QString()));
    }
    return parts.join(u", "_s);
  }
  // What the field draws, in the words the tests write marks in.
  Q_INVOKABLE QString drawn(QQuickTextDocument* document) const { return test::drawnMarks(document); }
  Q_INVOKABLE void setMarks(BlockTextEditingController* controller, const QString& text) const {
    TextMarks marks;
    for (const QString& part : text.split(u", "_s, Qt::SkipEmptyParts)) {
      const QStringList words = part.split(u' ');
      const QStringList range = words.value(1).split(u'-');
      marks.append({range.value(0).toInt(), range.value(1).toInt(),
                    textMarkTypeFromName(words.value(0)).value_or(TextMarkType::bold),
                    words.size() > 2 ? std::optional(words[2]) : std::nullopt});
    }
    controller->setMarks(marks);
  }
  Q_INVOKABLE void setLogical(BlockTextEditingController* controller, const QString& text, int caret) const {
    controller->setLogical(text, caret);
  }
  Q_INVOKABLE void setFind(BlockTextEditingController* controller, const QString& query, int active) const {
    controller->findHighlight = FindHighlight{query, active};
    // Setting the marks to themselves makes the controller signal, so the field redraws with the
    // new highlight.
    controller->setMarks(controller->marks());
  }
  // Starts from zero and replaces earlier listeners on this controller. They capture the probe,
  // which must therefore outlive the controller's use of them.
  Q_INVOKABLE void watch(BlockTextEditingController* controller) {
    backspaces_ = 0;
    openedLinks_.clear();
    controller->onBackspaceAtStart = [this] {
      ++backspaces_;
      Q_EMIT probed();
    };
    controller->onOpenLink = [this](const QString& href) {
      openedLinks_.append(href);
      Q_EMIT probed();
    };
    // Tells QML bindings about the reset values.
    Q_EMIT probed();
  }
  Q_INVOKABLE void setClipboard(const QString& text) const { QGuiApplication::clipboard()->setText(text); }
  Q_INVOKABLE QString clipboard() const { return QGuiApplication::clipboard()->text(); }
  Q_INVOKABLE QString screenshotPath(const QString& name) const {
    // Creates the folder on demand, so that a test can save to the returned path at once.
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR) + u'/' + name + u".png"_s;
  }

 Q_SIGNALS:
  void probed();

 private:
  int backspaces_ = 0;
  QStringList openedLinks_;
};

// Qt Quick Test finds these slots by name, so they must not be renamed.
class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(u"Basic"_s);
    loadBundledFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(u"qrc:/qt/qml"_s);
    qmlRegisterType<BlockTextEditingController>("Quelta.EditorTest", 1, 0, "BlockTextEditingController");
    qmlRegisterSingletonInstance("Quelta.EditorTest", 1, 0, "EditorProbe", &probe_);
  }

 private:
  // The engine is given this object's address, so it must outlive the engine.
  EditorProbe probe_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_block_text_field, Setup)

#include "tst_block_text_field.moc"
