/*
 * Bridges a callback-style QML popup to a coroutine. A small object living in the coroutine hands
 * its `give` method to QML as the handler; the first call stores the value and emits a signal that
 * resumes the wait. Destruction of the popup is wired to the same method with an empty value, so
 * the wait ends even when nobody chose anything.
 */
#include "features/activities/detail_form/qml_popup_answer.h"

#include <QCoroSignal>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// Latches the one answer of a popup.
class PopupAnswer final : public QObject {
  Q_OBJECT

 public:
  // Kept apart from `value`, because an empty value is an answer too.
  bool answered = false;
  QVariant value;

  // The first call wins: a popup destroyed after answering calls this again with an empty value,
  // which must not replace the choice. The signal comes last so that the resumed coroutine finds
  // the value set.
  Q_INVOKABLE void give(const QVariant& answer) {
    if (answered)
      return;
    answered = true;
    value = answer;
    Q_EMIT done();
  }

 Q_SIGNALS:
  void done();
};

// A singleton written in QML is reached only through an import, so a one-line object of that import
// hands it over.
QObject* moduleSingleton(QQmlEngine& engine, const char* name) {
  QQmlComponent reader(&engine);
  reader.setData("import QtQml\nimport Quelta.ActivityDetail\nQtObject { readonly property var singleton: " +
                     QByteArray(name) + " }\n",
                 QUrl());
  // Only the reader object is deleted on return; the singleton it refers to stays with the engine.
  const std::unique_ptr<QObject> made(reader.create());
  return made ? made->property("singleton").value<QObject*>() : nullptr;
}

}  // namespace

QCoro::Task<QVariant> awaitQmlPopupAnswer(QPointer<QQuickItem> context, const char* singleton,
                                          const char* function, std::optional<QVariant> extra,
                                          std::function<void(QObject*)> opened,
                                          QPointer<QQmlEngine> givenEngine) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine && context)
    engine = givenEngine.data();
  if (!engine)
    co_return QVariant();
  QObject* target = moduleSingleton(*engine, singleton);
  if (!target)
    co_return QVariant();

  PopupAnswer answer;
  // Set before the engine sees it, or the engine would take the answer as its own to collect.
  QQmlEngine::setObjectOwnership(&answer, QQmlEngine::CppOwnership);
  const QJSValue handler = engine->newQObject(&answer).property(u"give"_s);
  const QVariant contextArg = QVariant::fromValue<QObject*>(context.data());
  QVariant popup;
  if (extra)
    QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, popup), Q_ARG(QVariant, contextArg),
                              Q_ARG(QVariant, *extra), Q_ARG(QVariant, QVariant::fromValue(handler)));
  else
    QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, popup), Q_ARG(QVariant, contextArg),
                              Q_ARG(QVariant, QVariant::fromValue(handler)));
  auto* shown = popup.value<QObject*>();
  // A failed call leaves `popup` empty, so it ends here as well.
  if (!shown)
    co_return QVariant();
  // With `answer` as the receiver, the connection ends with it, so a popup that outlives this
  // coroutine does not call into a dead object.
  QObject::connect(shown, &QObject::destroyed, &answer, [&answer] { answer.give(QVariant()); });
  if (opened)
    opened(shown);
  // The popup may already have answered while it was being opened or inside `opened`. The signal
  // would then be past, and waiting for it would never end.
  if (!answer.answered) {
    auto waiting = qCoro(&answer, &PopupAnswer::done);
    co_await waiting;
  }
  co_return answer.value;
}

}  // namespace quelta

#include "qml_popup_answer.moc"
