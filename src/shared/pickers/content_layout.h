#pragma once

#include <QFont>
#include <QMarginsF>
#include <QString>

#include <optional>

namespace quelta {

// Sizes of the content cards and tiles, and the grid they sit in, by window width.
namespace ContentLayout {

// 20 on compact windows (below 600 logical pixels), 16 on wider ones.
double cardRadius(double windowWidth);
// 16/8 horizontal/vertical on compact windows, 12/6 on wider ones.
QMarginsF cardPadding(double windowWidth);
// The card's border width, which also insets its content: 1 when outlined; a hairline 0.8 when not
// outlined and filled with the surface colour; none otherwise.
double cardBorderWidth(bool outlined, bool fillIsSurface);

struct GridLayout {
  int columns = 2;
  double tileWidth = 0;
  double tileHeight = 0;
  double spacing = 12;
  bool operator==(const GridLayout&) const = default;
};
// Two columns on compact windows; elsewhere as many as keep tiles at most 200 wide. Tiles are
// `mainAxisExtent` high when given, else square.
GridLayout contentGrid(double windowWidth, double availableWidth, std::optional<double> mainAxisExtent);

// The height of one line of text in `font` with the style's line-height factor (0: the font's own).
double lineHeightOf(const QFont& font, double heightFactor);

// How a preview body is cut: the lines that fit the area (at least one), and whether the text needs more.
struct PreviewFit {
  int maxLines = 1;
  bool overflows = false;
  bool operator==(const PreviewFit&) const = default;
};
PreviewFit fitPreviewBody(const QString& text, const QFont& font, double heightFactor, double width,
                          double height);

}  // namespace ContentLayout

}  // namespace quelta
