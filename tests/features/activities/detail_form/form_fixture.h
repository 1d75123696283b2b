#pragma once

#include "../activities_bloc_over_fake.h"
#include "features/activities/detail_form/activity_detail_form_cubit.h"
#include "features/activities/detail_form/activity_detail_form_model.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>
#include <vector>

namespace quelta::testing {

// Gives QML tests fresh forms: each a new activity's real form state holder over the real activities
// state holder and a fake repository, seen through the model the fields read. The fixture keeps them.
class FormFixture : public QObject {
  Q_OBJECT

 public:
  explicit FormFixture(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE quelta::ActivityDetailFormModel* newForm() {
    Form form;
    form.repository = std::make_shared<FakeActivitiesRepository>();
    form.bloc = makeActivitiesBloc(form.repository, std::make_shared<SystemClock>());
    form.model = std::make_unique<ActivityDetailFormModel>();
    form.model->setCubit(
        std::make_shared<ActivityDetailFormCubit>(*form.bloc, ActivityDetailFormCubit::Inputs{}));
    ActivityDetailFormModel* model = form.model.get();
    // Returned to QML without a parent, it would otherwise become the engine's to collect.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    forms_.push_back(std::move(form));
    return model;
  }

 private:
  struct Form {
    std::shared_ptr<FakeActivitiesRepository> repository;
    std::unique_ptr<ActivitiesBloc> bloc;
    std::unique_ptr<ActivityDetailFormModel> model;
  };
  std::vector<Form> forms_;
};

}  // namespace quelta::testing
