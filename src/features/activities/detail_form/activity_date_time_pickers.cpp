#include "features/activities/detail_form/activity_date_time_pickers.h"

#include <QCoroSignal>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantMap>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// Latches the one answer of the dialog; a dialog torn down unanswered counts as cancelled.
class TimeAnswer final : public QObject {
  Q_OBJECT

 public:
  bool answered = false;
  QVariant value;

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

// The module's QML singleton, reached through a one-line object of its import.
QObject* pickersSingleton(QQmlEngine& engine) {
  QQmlComponent reader(&engine);
  reader.setData(
      "import QtQml\nimport Quelta.ActivityDetail\nQtObject { readonly property var pickers: "
      "ActivityDateTimePickers }\n",
      QUrl());
  const std::unique_ptr<QObject> made(reader.create());
  return made ? made->property("pickers").value<QObject*>() : nullptr;
}

}  // namespace

QCoro::Task<std::optional<TimeOfDay>> ActivityDateTimePickers::selectTime(QQuickItem* context,
                                                                          TimeOfDay initial) {
  QPointer<QQuickItem> owner(context);
  QQmlEngine* engine = owner ? qmlEngine(owner) : nullptr;
  if (!engine)
    co_return std::nullopt;
  QObject* pickers = pickersSingleton(*engine);
  if (!pickers)
    co_return std::nullopt;

  TimeAnswer answer;
  // Set before the engine sees it, or the engine would take the answer as its own to collect.
  QQmlEngine::setObjectOwnership(&answer, QQmlEngine::CppOwnership);
  const QJSValue handler = engine->newQObject(&answer).property(u"give"_s);
  const QVariantMap start{{u"hour"_s, initial.hour}, {u"minute"_s, initial.minute}};
  QVariant dialog;
  QMetaObject::invokeMethod(pickers, "selectTime", Q_RETURN_ARG(QVariant, dialog),
                            Q_ARG(QVariant, QVariant::fromValue<QObject*>(owner.data())),
                            Q_ARG(QVariant, QVariant(start)), Q_ARG(QVariant, QVariant::fromValue(handler)));
  auto* shown = dialog.value<QObject*>();
  if (!shown)
    co_return std::nullopt;
  QObject::connect(shown, &QObject::destroyed, &answer, [&answer] { answer.give(QVariant()); });
  if (!answer.answered) {
    auto waiting = qCoro(&answer, &TimeAnswer::done);
    co_await waiting;
  }
  const QVariantMap picked = answer.value.toMap();
  if (picked.isEmpty())
    co_return std::nullopt;
  co_return TimeOfDay{picked.value(u"hour"_s).toInt(), picked.value(u"minute"_s).toInt()};
}

}  // namespace quelta

#include "activity_date_time_pickers.moc"
