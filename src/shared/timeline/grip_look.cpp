#include "shared/timeline/grip_look.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quelta {

QImage TimelineGripLookImage::paint(QSizeF size, double dpr, const AppColors& colors) {
  const double ratio = dpr > 0 ? dpr : 1.0;
  const QSize pixels(int(std::ceil((size.width() + 2 * margin) * ratio)),
                     int(std::ceil((size.height() + 2 * margin) * ratio)));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF box(margin, margin, size.width(), size.height());
  // The shadow as eight widening translucent layers whose edges step from blur / 2 inside the box's edge
  // to blur / 2 outside it, as the other soft shadows of the app are drawn.
  QColor layer(0, 0, 0);
  layer.setAlphaF(float(shadowAlpha / 8));
  for (int i = 0; i < 8; ++i) {
    const double grow = shadowBlur * ((i + 1) / 8.0 - 0.5);
    const QRectF r = box.translated(0, shadowOffsetY).adjusted(-grow, -grow, grow, grow);
    if (r.width() <= 0 || r.height() <= 0)
      continue;
    const double rr = std::max(0.0, radius + grow);
    p.setBrush(layer);
    p.drawRoundedRect(r, rr, rr);
  }
  // The handle, its one-pixel border inside its edge.
  p.setBrush(colors.raisedSurface);
  p.drawRoundedRect(box, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(faded(colors.border, FadeLevel::half), 1));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  // The bar in its middle.
  p.setPen(Qt::NoPen);
  p.setBrush(colors.textTertiary);
  const QRectF bar(box.center().x() - 1.5, box.center().y() - 7, 3, 14);
  p.drawRoundedRect(bar, 2, 2);
  return image;
}

}  // namespace quelta
