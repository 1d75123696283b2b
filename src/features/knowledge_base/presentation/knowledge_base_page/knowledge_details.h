#pragma once

#include "features/knowledge_base/presentation/knowledge_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

namespace quelta {

// What the page details panel reads of the open page and writes to its state holder. Reads are taken
// when asked (the menu and the form copy them once); every write goes to the page's own state holder.
class KnowledgeDetails : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::KnowledgeEditorModel* editor READ editor WRITE setEditor NOTIFY editorChanged)

 public:
  explicit KnowledgeDetails(QObject* parent = nullptr);

  KnowledgeEditorModel* editor() const { return editor_; }
  void setEditor(KnowledgeEditorModel* editor);

  // { tagIds, iconName ("" for none), color (a colour or undefined), isFullWidth, hideFromGraph }.
  Q_INVOKABLE QVariantMap snapshot() const;
  // The desktop menu's entries for the state now: { value, label, icon, selected, destructive } and
  // { divider: true }.
  Q_INVOKABLE QVariantList menuEntries(bool russian) const;

  Q_INVOKABLE void setIcon(const QString& name);
  Q_INVOKABLE void setColor(const QVariant& color);
  Q_INVOKABLE void setTags(const QStringList& tagIds);
  Q_INVOKABLE void setFullWidth(bool value);
  Q_INVOKABLE void setHideFromGraph(bool value);
  Q_INVOKABLE void deletePage();

  // The icon kept from the icon sheet's answer: a catalogue name, else "".
  Q_INVOKABLE QString pickedIconName(const QVariant& chosen) const;
  Q_INVOKABLE QString tagCountLabel(int count, bool russian) const;
  // The tags among `selected` that exist, as their records, in the order of `tags`.
  Q_INVOKABLE QVariantList selectedTags(const QStringList& selected, const QVariantList& tags) const;

 Q_SIGNALS:
  void editorChanged();

 private:
  KnowledgeEditorCubit* cubit() const;

  QPointer<KnowledgeEditorModel> editor_;
};

}  // namespace quelta
