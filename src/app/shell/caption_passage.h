#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

namespace quelta {

// Keeps parts of a frameless window's title bar within reach while a modal popup is open: the caption
// buttons and the area that moves the window. A modal popup makes the window's popup layer (and its
// dimming) take every press outside the popup; that layer and each dimming item get a containment mask
// that leaves out the points where a press would go to one of the `targets` (or an item inside one) were
// no popup open, so those presses reach the title bar, while every other press outside the popup is still
// held back. A press on a popup itself is always the popup's.
// Several passages may serve one window (one per title bar).
class CaptionPassage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The window's popup layer (`Overlay.overlay`).
  Q_PROPERTY(QQuickItem* overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
  // The items that stay within reach, with everything inside them.
  Q_PROPERTY(QVariantList targets READ targets WRITE setTargets NOTIFY targetsChanged)

 public:
  explicit CaptionPassage(QObject* parent = nullptr);
  ~CaptionPassage() override;

  QQuickItem* overlay() const { return overlay_; }
  void setOverlay(QQuickItem* overlay);
  QVariantList targets() const;
  void setTargets(const QVariantList& targets);

  // Whether a press at `scenePoint` would go to one of the targets, the popup layer left out: the first
  // item of the window's content that takes it there is a target or inside one.
  bool reaches(const QPointF& scenePoint) const;

 Q_SIGNALS:
  void overlayChanged();
  void targetsChanged();

 private:
  void attach();
  void detach();

  QPointer<QQuickItem> overlay_;
  QList<QPointer<QQuickItem>> targets_;
};

}  // namespace quelta
