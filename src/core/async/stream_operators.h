#pragma once

#include "core/async/stream.h"

#include <optional>
#include <type_traits>

namespace quelta {

namespace detail {

// Clean-up coroutines take their state as parameters: a coroutine lambda's captures would die with the
// lambda while the coroutine is still suspended.
inline QCoro::Task<void> cancelInOrder(std::shared_ptr<StreamSubscription> first,
                                       std::shared_ptr<StreamSubscription> second) {
  if (first)
    co_await first->cancel();
  if (second)
    co_await second->cancel();
}

}  // namespace detail

// The values of `source`, preceded by `initial()`, computed when the output is listened to.
template <typename T, typename Initial>
Stream<T> startWith(Stream<T> source, Initial initial) {
  StreamController<T> controller;
  auto subscription = std::make_shared<StreamSubscription>();
  const auto out = controller.weak();
  controller.setOnListen([source, initial = std::move(initial), subscription, out] {
    *subscription = source.listen([out](const T& v) { out.add(v); },
                                  [out](const StreamError& e) { out.addError(e); }, [out] { out.close(); });
    out.add(initial());
  });
  controller.setOnCancel([subscription] { return detail::cancelInOrder(subscription, nullptr); });
  return controller.release();
}

// Follows the stream that `mapper` gives for the latest source value: a new source value cancels the
// previous inner stream (without waiting) so nothing of it is forwarded afterwards. The output ends with
// the source only when no inner stream was ever made.
template <typename S, typename Mapper,
          typename T = typename std::invoke_result_t<Mapper, const S&>::value_type>
Stream<T> switchMap(Stream<S> source, Mapper mapper) {
  struct State {
    std::shared_ptr<StreamSubscription> outer = std::make_shared<StreamSubscription>();
    std::shared_ptr<StreamSubscription> inner;
  };
  StreamController<T> controller;
  auto state = std::make_shared<State>();
  const auto out = controller.weak();
  controller.setOnListen([source, mapper = std::move(mapper), state, out] {
    std::weak_ptr<State> weakState = state;
    *state->outer = source.listen(
        [weakState, mapper, out](const S& value) {
          auto s = weakState.lock();
          if (!s)
            return;
          if (s->inner)
            QCoro::Task<void> dropped = s->inner->cancel();
          s->inner = std::make_shared<StreamSubscription>(mapper(value).listen(
              [out](const T& v) { out.add(v); }, [out](const StreamError& e) { out.addError(e); }));
        },
        [out](const StreamError& e) { out.addError(e); },
        [weakState, out] {
          auto s = weakState.lock();
          if (s && !s->inner)
            out.close();
        });
  });
  controller.setOnCancel([state] { return detail::cancelInOrder(state->inner, state->outer); });
  return controller.release();
}

// Emits combiner(latest a, latest b) once both have given a value, then on every value of either.
// Errors are forwarded and change nothing; the output ends when both inputs have ended.
template <typename A, typename B, typename Combiner,
          typename R = std::invoke_result_t<Combiner, const A&, const B&>>
Stream<R> combineLatest2(Stream<A> a, Stream<B> b, Combiner combiner) {
  struct State {
    std::shared_ptr<StreamSubscription> subA = std::make_shared<StreamSubscription>();
    std::shared_ptr<StreamSubscription> subB = std::make_shared<StreamSubscription>();
    std::optional<A> latestA;
    std::optional<B> latestB;
    bool doneA = false;
    bool doneB = false;
  };
  StreamController<R> controller;
  auto state = std::make_shared<State>();
  const auto out = controller.weak();
  controller.setOnListen([a, b, combiner = std::move(combiner), state, out] {
    std::weak_ptr<State> weakState = state;
    auto emitIfReady = [combiner, out](State& s) {
      if (s.latestA && s.latestB)
        out.add(combiner(*s.latestA, *s.latestB));
    };
    auto onError = [out](const StreamError& e) { out.addError(e); };
    // Both sides follow one rule; they differ only in the latest value and done flag they own.
    auto listenSide = [weakState, emitIfReady, onError, out](const auto& stream, auto latest,
                                                             bool State::*done, bool State::*otherDone) {
      using V = typename std::decay_t<decltype(stream)>::value_type;
      return stream.listen(
          [weakState, emitIfReady, latest](const V& value) {
            if (auto s = weakState.lock()) {
              (*s).*latest = value;
              emitIfReady(*s);
            }
          },
          onError,
          [weakState, out, done, otherDone] {
            auto s = weakState.lock();
            if (!s)
              return;
            (*s).*done = true;
            if ((*s).*otherDone)
              out.close();
          });
    };
    *state->subA = listenSide(a, &State::latestA, &State::doneA, &State::doneB);
    *state->subB = listenSide(b, &State::latestB, &State::doneB, &State::doneA);
  });
  controller.setOnCancel([state] { return detail::cancelInOrder(state->subA, state->subB); });
  return controller.release();
}

}  // namespace quelta
