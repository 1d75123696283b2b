/*
 * Puts the reads and writes of the knowledge base behind small command objects, each run through
 * its one call(). Every command shares ownership of the KnowledgeRepository it was built with, so
 * the repository lives at least as long as any of them. Five give a single answer, a task that
 * ends in a Result; the watching one gives a stream instead. KnowledgeUseCases carries the six as
 * one value, and over() takes a single repository for them.
 */
#pragma once

#include "core/usecases/use_case.h"
#include "features/knowledge_base/data/knowledge_repository.h"

#include <memory>

namespace quelta {

struct AddKnowledgeItemParams {
  KnowledgeItem item;
};
struct UpdateKnowledgeItemParams {
  KnowledgeItem item;
};
struct DeleteKnowledgeItemParams {
  QString id;  // the page id
};

// The commands of the knowledge base. Adds and updates refuse a title the title check refuses before
// anything is stored; a delete refuses an empty id.
class GetKnowledgeItems final : public UseCase<QList<KnowledgeItem>, NoParams> {
 public:
  // Taken by value and moved into the member, so a caller that gives its pointer away costs no
  // extra reference count.
  explicit GetKnowledgeItems(std::shared_ptr<KnowledgeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<QList<KnowledgeItem>>> call(NoParams params) override;

 private:
  std::shared_ptr<KnowledgeRepository> repository_;
};

class WatchKnowledgeItems final : public StreamUseCase<QList<KnowledgeItem>, NoParams> {
 public:
  explicit WatchKnowledgeItems(std::shared_ptr<KnowledgeRepository> repository)
      : repository_(std::move(repository)) {}
  // The default argument lets a caller that holds this type write call(). A default belongs to the
  // static type, so a call through the base class uses what the base declares.
  Stream<QList<KnowledgeItem>> call(NoParams params = {}) override;

 private:
  std::shared_ptr<KnowledgeRepository> repository_;
};

class AddKnowledgeItem final : public UseCase<void, AddKnowledgeItemParams> {
 public:
  explicit AddKnowledgeItem(std::shared_ptr<KnowledgeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(AddKnowledgeItemParams params) override;

 private:
  std::shared_ptr<KnowledgeRepository> repository_;
};

class UpdateKnowledgeItem final : public UseCase<void, UpdateKnowledgeItemParams> {
 public:
  explicit UpdateKnowledgeItem(std::shared_ptr<KnowledgeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(UpdateKnowledgeItemParams params) override;

 private:
  std::shared_ptr<KnowledgeRepository> repository_;
};

class DeleteKnowledgeItem final : public UseCase<void, DeleteKnowledgeItemParams> {
 public:
  explicit DeleteKnowledgeItem(std::shared_ptr<KnowledgeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(DeleteKnowledgeItemParams params) override;

 private:
  std::shared_ptr<KnowledgeRepository> repository_;
};

// The parameter is the list of items itself, with no struct around it as the add, update and
// delete commands have.
class ReorderKnowledgeItems final : public UseCase<void, QList<KnowledgeItem>> {
 public:
  explicit ReorderKnowledgeItems(std::shared_ptr<KnowledgeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<void>> call(QList<KnowledgeItem> items) override;

 private:
  std::shared_ptr<KnowledgeRepository> repository_;
};

// The six together, as the knowledge state holder is built with them.
struct KnowledgeUseCases {
  std::shared_ptr<AddKnowledgeItem> add;
  // Called remove because delete is a reserved word in C++.
  std::shared_ptr<DeleteKnowledgeItem> remove;
  std::shared_ptr<GetKnowledgeItems> get;
  std::shared_ptr<ReorderKnowledgeItems> reorder;
  std::shared_ptr<UpdateKnowledgeItem> update;
  std::shared_ptr<WatchKnowledgeItems> watch;

  static KnowledgeUseCases over(const std::shared_ptr<KnowledgeRepository>& repository);
};

}  // namespace quelta
