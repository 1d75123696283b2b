#include "features/activities/detail_form/activity_detail_dialogs.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// Latches the one answer of a dialog; a dialog that goes unanswered counts as closed without one.
class DialogAnswer final : public QObject {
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

// The module's dialogs singleton. A singleton written in QML is reached only through an import, so a
// one-line object of that import hands it over.
QObject* dialogsSingleton(QQmlEngine& engine) {
  QQmlComponent reader(&engine);
  reader.setData(
      "import QtQml\nimport Quelta.ActivityDetail\nQtObject { readonly property var dialogs: "
      "ActivityDetailDialogs }\n",
      QUrl());
  const std::unique_ptr<QObject> made(reader.create());
  return made ? made->property("dialogs").value<QObject*>() : nullptr;
}

template <typename Choice>
std::optional<Choice> choiceOf(const QVariant& value) {
  if (value.typeId() != QMetaType::QString)
    return std::nullopt;
  return enumFromName<Choice>(value.toString());
}

}  // namespace

ActivityDetailDialogs::ActivityDetailDialogs(QQuickItem* context, QObject* parent)
    : QObject(parent), context_(context) {}

QCoro::Task<QVariant> ActivityDetailDialogs::ask(const char* function) {
  QQmlEngine* engine = context_ ? qmlEngine(context_) : nullptr;
  if (!engine)
    co_return QVariant();
  QObject* dialogs = dialogsSingleton(*engine);
  if (!dialogs)
    co_return QVariant();

  DialogAnswer answer;
  // Set before the engine sees it, or the engine would take the answer as its own to collect.
  QQmlEngine::setObjectOwnership(&answer, QQmlEngine::CppOwnership);
  QJSValue handler = engine->newQObject(&answer).property(u"give"_s);
  QVariant dialog;
  QMetaObject::invokeMethod(dialogs, function, Q_RETURN_ARG(QVariant, dialog),
                            Q_ARG(QVariant, QVariant::fromValue<QObject*>(context_.data())),
                            Q_ARG(QVariant, QVariant::fromValue(handler)));
  auto* shown = dialog.value<QObject*>();
  if (!shown)
    co_return QVariant();
  // A dialog torn down with its window never reports; it answers none instead.
  connect(shown, &QObject::destroyed, &answer, [&answer] { answer.give(QVariant()); });
  Q_EMIT dialogOpened(shown);
  if (!answer.answered) {
    auto waiting = qCoro(&answer, &DialogAnswer::done);
    co_await waiting;
  }
  co_return answer.value;
}

QCoro::Task<std::optional<ActivitySeriesEditChoice>> ActivityDetailDialogs::showSeriesEditDialog() {
  auto asking = ask("showSeriesEditDialog");
  const QVariant value = co_await asking;
  co_return choiceOf<ActivitySeriesEditChoice>(value);
}

QCoro::Task<std::optional<ActivityRecurringDeleteChoice>>
ActivityDetailDialogs::showDeleteRecurringActivityDialog() {
  auto asking = ask("showDeleteRecurringActivityDialog");
  const QVariant value = co_await asking;
  co_return choiceOf<ActivityRecurringDeleteChoice>(value);
}

QCoro::Task<std::optional<bool>> ActivityDetailDialogs::showDeleteSimpleActivityDialog() {
  auto asking = ask("showDeleteSimpleActivityDialog");
  const QVariant value = co_await asking;
  if (value.typeId() != QMetaType::Bool)
    co_return std::nullopt;
  co_return value.toBool();
}

QCoro::Task<std::optional<ActivitySeriesEditChoice>> ActivityDetailDialogs::showRecurringTimeDialog() {
  auto asking = ask("showRecurringTimeDialog");
  const QVariant value = co_await asking;
  co_return choiceOf<ActivitySeriesEditChoice>(value);
}

}  // namespace quelta

#include "activity_detail_dialogs.moc"
