/*
 * Works out card measures, grid tiles and text fit from plain numbers, keeping no state between
 * calls. Card radius, card padding and the grid branch on one test of the window's size class,
 * while tile width comes from the space actually available. Text fitting measures a sample line,
 * turns the area's height into a line budget, then wraps the text until it ends or exceeds that
 * budget.
 */
#include "shared/pickers/content_layout.h"

#include "shared/widgets/view_utils.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quelta::ContentLayout {

namespace {

bool compact(double windowWidth) {
  return sizeClassFor(windowWidth) == WindowSizeClass::compact;
}

}  // namespace

double cardRadius(double windowWidth) {
  return compact(windowWidth) ? 20 : 16;
}

QMarginsF cardPadding(double windowWidth) {
  return compact(windowWidth) ? QMarginsF(16, 8, 16, 8) : QMarginsF(12, 6, 12, 6);
}

double cardBorderWidth(bool outlined, bool fillIsSurface) {
  if (outlined)
    return 1;
  return fillIsSurface ? 0.8 : 0;
}

GridLayout contentGrid(double windowWidth, double availableWidth, std::optional<double> mainAxisExtent) {
  GridLayout grid;
  const double width = std::max(0.0, availableWidth);
  if (compact(windowWidth)) {
    grid.columns = 2;
  } else {
    // The fewest columns whose tiles, after the gaps, are no wider than the maximum.
    constexpr double kMaxTileWidth = 200;
    // For 600 available, ceil(612 / 212) gives 3 columns of 192. At exactly 412 the quotient is 2,
    // and the tiny subtraction keeps rounding error from adding a third column.
    grid.columns =
        std::max(1, int(std::ceil((width + grid.spacing) / (kMaxTileWidth + grid.spacing) - 1e-9)));
  }
  grid.tileWidth = std::max(0.0, (width - grid.spacing * (grid.columns - 1)) / grid.columns);
  grid.tileHeight = mainAxisExtent ? *mainAxisExtent : grid.tileWidth;
  return grid;
}

double lineHeightOf(const QFont& font, double heightFactor) {
  QTextLayout layout(u"x"_s, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1000);
  layout.endLayout();
  const double natural = line.height();
  return heightFactor > 0 ? natural * heightFactor : natural;
}

PreviewFit fitPreviewBody(const QString& text, const QFont& font, double heightFactor, double width,
                          double height) {
  const double lineHeight = lineHeightOf(font, heightFactor);
  PreviewFit fit;
  fit.maxLines = lineHeight > 0 ? std::max(1, int(std::floor(height / lineHeight))) : 1;
  QString body = text;
  // QTextLayout doesn't break lines at a newline character, so each becomes a line separator,
  // which does force a break.
  body.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(body, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  // One line past the budget is enough to prove overflow, so long text isn't laid out to its end:
  // with a height of 50 and lines of 20, two fit and a third sets overflows.
  while (lines <= fit.maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid())
      break;
    line.setLineWidth(std::max(1.0, width));
    ++lines;
  }
  layout.endLayout();
  fit.overflows = lines > fit.maxLines;
  return fit;
}

}  // namespace quelta::ContentLayout
