#pragma once

#include <exception>
#include <memory>

namespace quelta {

// A coroutine that outlives its owner (a closed screen, an account switch) must not touch it again.
// The owner holds a Lifetime; the coroutine takes a guard before its first co_await and checks it after
// every one.
class LifetimeGuard {
 public:
  LifetimeGuard() = default;
  explicit LifetimeGuard(std::weak_ptr<void> token) : token_(std::move(token)) {}
  bool alive() const { return !token_.expired(); }
  explicit operator bool() const { return alive(); }

 private:
  std::weak_ptr<void> token_;
};

// Raised by a value-returning coroutine that found its owner gone after an await: it has nothing sound to
// give, and its caller has usually gone with the same owner.
class OwnerGone final : public std::exception {
 public:
  const char* what() const noexcept override {
    return "OwnerGone: the owner was closed while the call waited";
  }
};

class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  LifetimeGuard guard() const { return LifetimeGuard(token_); }
  // Ends every guard taken so far, as if the owner had gone, without destroying the owner.
  void end() { token_ = std::make_shared<char>(0); }

 private:
  std::shared_ptr<void> token_ = std::make_shared<char>(0);
};

}  // namespace quelta
