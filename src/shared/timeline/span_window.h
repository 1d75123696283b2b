#pragma once

#include <vector>

namespace quelta {

// The items of a strip that lie in a window of it. Items are kept sorted by their left edge; those whose
// left edge lies in [left − widest item, right) form one contiguous run, so moving the window changes the
// run only at its ends and a scroll step touches only the items that come in or go out.
class SpanWindow {
 public:
  struct Span {
    double x = 0;
    double width = 0;
    int source = 0;  // index in the caller's list
  };
  struct Run {
    int begin = 0;
    int end = 0;
    bool operator==(const Run&) const = default;
  };

  void setSpans(std::vector<Span> spans);
  const std::vector<Span>& spans() const { return spans_; }  // sorted by x
  // The run of sorted spans that may touch [left, right).
  Run runFor(double left, double right) const;

 private:
  std::vector<Span> spans_;
  double widest_ = 0;
};

}  // namespace quelta
