#pragma once

#include "shared/theme/app_colors.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace quelta {

// What the welcome page needs beyond the theme and the settings: the three colour sets its previews draw,
// and "Continue", which marks the welcome as done.
class WelcomeViewModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made for the welcome page by the account's seams")
  Q_PROPERTY(quelta::AppColors lightColors READ lightColors CONSTANT)
  Q_PROPERTY(quelta::AppColors darkGrayColors READ darkGrayColors CONSTANT)
  Q_PROPERTY(quelta::AppColors blackColors READ blackColors CONSTANT)

 public:
  using MarkCompleted = std::function<QCoro::Task<void>()>;

  explicit WelcomeViewModel(MarkCompleted markCompleted, QObject* parent = nullptr);

  AppColors lightColors() const { return AppColors::light(); }
  AppColors darkGrayColors() const { return AppColors::darkGray(); }
  AppColors blackColors() const { return AppColors::black(); }

  // Stores the flag on every press; `finished` comes once, after the first store that completed while the
  // page still existed.
  Q_INVOKABLE void finish();

 Q_SIGNALS:
  void finished();

 private:
  static QCoro::Task<void> run(QPointer<WelcomeViewModel> self, MarkCompleted markCompleted);

  MarkCompleted markCompleted_;
  bool finished_ = false;
};

}  // namespace quelta
