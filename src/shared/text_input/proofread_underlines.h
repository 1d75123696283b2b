#pragma once

#include "shared/text_input/proofread_marks.h"
#include "shared/text_input/underline_geometry.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QQuickTextDocument>
#include <QVariantList>

namespace quelta {

// The layer over a text field that dots unknown words and punctuation problems in the theme's error
// colour. The underlines are measured on the field's own laid-out lines, so they follow the text as it
// wraps, scrolls or changes style; the mark the caret stands in is left alone while it is being typed.
class ProofreadUnderlines : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY inputsChanged)
  Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY inputsChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputsChanged)
  Q_PROPERTY(int caret READ caret WRITE setCaret NOTIFY inputsChanged)
  Q_PROPERTY(QPointF contentOrigin READ contentOrigin WRITE setContentOrigin NOTIFY inputsChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY inputsChanged)
  Q_PROPERTY(int debounceInterval READ debounceInterval WRITE setDebounceInterval NOTIFY inputsChanged)
  Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)

 public:
  explicit ProofreadUnderlines(QQuickItem* parent = nullptr);

  QQuickItem* field() const { return field_; }
  void setField(QQuickItem* field);
  QQuickTextDocument* document() const { return document_; }
  void setDocument(QQuickTextDocument* document);
  QString text() const { return text_; }
  void setText(const QString& text);
  // -1 when the field has no focus.
  int caret() const { return caret_; }
  void setCaret(int caret);
  // Where the field's text starts inside the field (its padding).
  QPointF contentOrigin() const { return contentOrigin_; }
  void setContentOrigin(QPointF origin);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  int debounceInterval() const;
  void setDebounceInterval(int milliseconds);
  // The drawn underlines as rectangles of no height (x, y, width), for tests and tools.
  QVariantList segments() const;

  // Measures again, e.g. after the field scrolled.
  Q_INVOKABLE void relayout() { polish(); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void inputsChanged();
  void segmentsChanged();

 protected:
  void updatePolish() override;

 private:
  void loadDictionariesIfEnabled();
  void inputChanged();

  QPointer<QQuickItem> field_;
  QPointer<QQuickTextDocument> document_;
  QMetaObject::Connection layoutConnection_;
  QString text_;
  int caret_ = -1;
  QPointF contentOrigin_;
  QColor color_;
  ProofreadChecker checker_;
  QList<Underline> underlines_;
};

}  // namespace quelta
