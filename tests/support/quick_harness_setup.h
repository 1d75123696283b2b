#pragma once

#include "app/app_fonts.h"
#include "support/frames.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

namespace quelta::test {

// The setup of a Quick Test runner whose QML reads a C++ harness as the singleton "Harness" of `uri`:
// the Basic style and the bundled fonts, the modules' import path, and the harness made once the
// application exists and dropped at the end, before the application goes. A runner derives from it:
//   class Setup : public QuickHarnessSetup {
//    public: Setup() : QuickHarnessSetup(std::type_identity<MyHarness>{}, "My.Test") {}
//   };
// and lists this header among its sources so that it is moc'ed.
class QuickHarnessSetup : public QObject {
  Q_OBJECT

 public:
  template <typename Harness>
  QuickHarnessSetup(std::type_identity<Harness>, const char* uri) : uri_(uri) {
    make_ = [this, uri] {
      auto harness = std::make_unique<Harness>();
      Harness* raw = harness.get();
      harness_ = std::move(harness);
      register_ = [uri, raw] { qmlRegisterSingletonInstance(uri, 1, 0, "Harness", raw); };
    };
  }

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    loadBundledFonts();
    make_();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    register_();
    qmlRegisterSingletonInstance(uri_, 1, 0, "Frames", &frames_);
  }
  void cleanupTestCase() { harness_.reset(); }

 private:
  std::function<void()> make_;
  std::function<void()> register_;
  std::unique_ptr<QObject> harness_;
  const char* uri_;
  Frames frames_;
};

}  // namespace quelta::test
