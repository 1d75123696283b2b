#pragma once

#include "core/domain/activity_enums.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

class QQmlEngine;
class QQuickItem;

namespace quelta {

// The form's three confirmations as calls its state holder can await: each opens the dialog over the
// context item's window and completes with the answer, none when the dialog was closed without one or
// could not be shown.
class ActivityDetailDialogs final : public QObject {
  Q_OBJECT

 public:
  explicit ActivityDetailDialogs(QQuickItem* context, QObject* parent = nullptr);
  // The engine that makes the dialogs when the context item was not made by one (the window's content
  // item, for a dialog that must outlive the view that asks).
  void setEngine(QQmlEngine* engine);

  QCoro::Task<std::optional<ActivitySeriesEditChoice>> showSeriesEditDialog();
  QCoro::Task<std::optional<ActivityRecurringDeleteChoice>> showDeleteRecurringActivityDialog();
  QCoro::Task<std::optional<bool>> showDeleteSimpleActivityDialog();
  // "Change time?" of the views that move an occurrence of a series on its own day.
  QCoro::Task<std::optional<ActivitySeriesEditChoice>> showRecurringTimeDialog();

 Q_SIGNALS:
  void dialogOpened(QObject* dialog);

 private:
  // The answer the dialog gave, as its QML value.
  QCoro::Task<QVariant> ask(const char* function);

  QPointer<QQuickItem> context_;
  QPointer<QQmlEngine> engine_;
};

}  // namespace quelta
