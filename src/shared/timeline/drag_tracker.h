#pragma once

#include <QPointF>

#include <optional>

namespace quelta {

enum class TimelineBlockDragMode { move, resizeLeft, resizeRight };

// Decides when a press on a timeline item becomes a drag and what its owner hears. Only a press of the
// primary mouse button is tracked. A drag starts once the horizontal travel from the press exceeds 8 px
// and 1.5 × the vertical travel; updates then carry the whole travel since the press.
// A drag that ends reports `end`, after which the owner commits. A drag that is cancelled (the grab went
// to a popup, the window lost focus) reports `cancel`: the owner drops its preview and writes nothing.
// A press that never passed the threshold reports nothing at all.
class TimelineDragTracker {
 public:
  static constexpr double kThreshold = 8.0;
  static constexpr double kSlopeRatio = 1.5;

  struct Report {
    enum class Kind { start, update, end, cancel };
    Kind kind = Kind::start;
    double dx = 0;
    double globalX = 0;
    bool operator==(const Report&) const = default;
  };

  // False (and nothing tracked) unless it is a mouse press with the primary button among those held.
  bool press(QPointF global, bool isMouse, bool primaryHeld);
  // The start (when this move passes the threshold) and the update it carries; empty while below it.
  struct MoveReports {
    std::optional<Report> start;
    std::optional<Report> update;
  };
  MoveReports move(QPointF global);
  std::optional<Report> release();
  std::optional<Report> cancel();

  bool pressed() const { return pressed_; }
  bool started() const { return started_; }

 private:
  std::optional<Report> finish(Report::Kind kind);

  QPointF pressGlobal_;
  bool pressed_ = false;
  bool started_ = false;
};

}  // namespace quelta
