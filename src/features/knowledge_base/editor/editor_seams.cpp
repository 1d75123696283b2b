#include "features/knowledge_base/editor/editor_seams.h"

namespace quelta {

QtEditorTimer::QtEditorTimer() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (onTimeout_) {
      const auto run = onTimeout_;
      run();
    }
  });
}

void QtEditorTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout) {
  onTimeout_ = std::move(onTimeout);
  timer_.start(delay);
}

}  // namespace quelta
