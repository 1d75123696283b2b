/*
 * Runs Qt Quick Test cases for the text fields and gives them C++ helpers that QML can reach.
 * Setup chooses the style and fonts once the application exists, then prepares the engine with the
 * import path and the Quelta.TextInputTest types. The cases can so set a link run or the clipboard
 * and read back which links were opened.
 */
#include "app/app_fonts.h"
#include "shared/text_input/text_editing_controller.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// A plain controller with one link run, which records the links it is asked to open.
class LinkedTextController : public TextEditingController {
  Q_OBJECT
  Q_PROPERTY(QStringList openedLinks MEMBER openedLinks_ NOTIFY opened)

 public:
  using TextEditingController::TextEditingController;

  Q_INVOKABLE void setLink(int start, int end, const QString& href) {
    link_ = FormatRun{start, end, {}, FormatRun::Highlight::none, href};
    link_.format.setFontUnderline(true);
    notifyChanged();
  }
  // The list has one run even before setLink, when link_ is still default-made.
  QList<FormatRun> formatRuns() const override { return {link_}; }
  void openLink(const QString& href) override {
    openedLinks_.append(href);
    Q_EMIT opened();
  }

 Q_SIGNALS:
  void opened();

 private:
  FormatRun link_;
  QStringList openedLinks_;
};

class TextProbe : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void setClipboard(const QString& text) const { QGuiApplication::clipboard()->setText(text); }
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(u"Basic"_s);
    loadBundledFonts();
  }
  // Qt Quick Test calls this for each QML test file, as each has its own engine.
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(u"qrc:/qt/qml"_s);
    qmlRegisterType<LinkedTextController>("Quelta.TextInputTest", 1, 0, "LinkedTextController");
    qmlRegisterSingletonInstance("Quelta.TextInputTest", 1, 0, "TextProbe", &probe_);
  }

 private:
  // Registered by address, so it has to outlive the engines.
  TextProbe probe_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_text_field_views, Setup)

#include "tst_text_field_views.moc"
