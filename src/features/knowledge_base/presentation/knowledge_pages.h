#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

namespace quelta {

class AttachmentWriter;
class KnowledgeBloc;

// What a page screen needs of its account: the knowledge base's state holder and the attachment store.
// Both outlive every page screen (they live as long as the account scope).
class KnowledgePages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the account's shell seams")

 public:
  KnowledgePages(KnowledgeBloc& bloc, std::shared_ptr<AttachmentWriter> store, QObject* parent = nullptr)
      : QObject(parent), bloc_(bloc), store_(std::move(store)) {}

  KnowledgeBloc& bloc() const { return bloc_; }
  // None where the account has no store (tests).
  AttachmentWriter* store() const { return store_.get(); }

 private:
  KnowledgeBloc& bloc_;
  std::shared_ptr<AttachmentWriter> store_;
};

}  // namespace quelta
