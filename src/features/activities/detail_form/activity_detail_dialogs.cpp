/*
 * Turns the QML dialogs' loosely typed answers into optional C++ values. Each public call names a
 * QML function and awaits ask(), which opens the popup and emits dialogOpened, then checks the
 * type of the QVariant that comes back before converting it.
 */
#include "features/activities/detail_form/activity_detail_dialogs.h"

#include "features/activities/detail_form/qml_popup_answer.h"

#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

template <typename Choice>
std::optional<Choice> choiceOf(const QVariant& value) {
  // Checked first because toString() would also turn numbers and booleans into text; only a real
  // string is looked up as an enumerator name.
  if (value.typeId() != QMetaType::QString)
    return std::nullopt;
  return enumFromName<Choice>(value.toString());
}

}  // namespace

ActivityDetailDialogs::ActivityDetailDialogs(QQuickItem* context, QObject* parent)
    : QObject(parent), context_(context) {}

void ActivityDetailDialogs::setEngine(QQmlEngine* engine) {
  // Read each time a dialog is asked for, so set it before the first call that needs it.
  engine_ = engine;
}

QCoro::Task<QVariant> ActivityDetailDialogs::ask(const char* function) {
  // The callback can run after this object is destroyed, so it holds a guarded pointer and skips
  // the signal once that is null.
  QPointer<ActivityDetailDialogs> self(this);
  auto asking = awaitQmlPopupAnswer(
      context_, "ActivityDetailDialogs", function, std::nullopt,
      [self](QObject* shown) {
        if (self)
          Q_EMIT self->dialogOpened(shown);
      },
      engine_);
  const QVariant answer = co_await asking;
  co_return answer;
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
  // Without this check an invalid answer would convert to false, and a closed dialog would look
  // the same as an explicit no.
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

#include "moc_activity_detail_dialogs.cpp"
