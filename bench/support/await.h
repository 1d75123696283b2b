#pragma once

#include <QCoroTask>

#include <utility>

namespace quelta::bench {

// The task's result, the event loop running until it is there.
template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

}  // namespace quelta::bench
