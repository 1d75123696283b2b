#pragma once

#include <atomic>
#include <cstddef>

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace quelta::test {

namespace detail {
struct ThreadFreesState {
  std::atomic<bool> counting{false};
  pthread_t thread{};
  std::atomic<std::size_t> blocks{0};
};
inline constinit ThreadFreesState threadFrees{};
}  // namespace detail

// Counts the blocks of memory freed on the thread that made it, while it lives: freeing a large parsed
// value is millions of small frees. Only AddressSanitizer's allocator tells each free: elsewhere
// `available()` is false and nothing is counted.
class ThreadFrees {
 public:
  static constexpr bool available() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
  }

  ThreadFrees() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    (void)installed;
#endif
    state.thread = pthread_self();
    state.blocks.store(0);
    state.counting.store(true);
  }
  ~ThreadFrees() {
    state.counting.store(false);
  }
  ThreadFrees(const ThreadFrees&) = delete;
  ThreadFrees& operator=(const ThreadFrees&) = delete;

  std::size_t blocks() const {
    return state.blocks.load();
  }

 private:
  static constexpr detail::ThreadFreesState& state = detail::threadFrees;

  static void onMalloc(const volatile void*, std::size_t) {}
  static void onFree([[maybe_unused]] const volatile void* pointer) {
#if defined(__SANITIZE_ADDRESS__)
    if (pointer != nullptr && state.counting.load(std::memory_order_relaxed) &&
        pthread_equal(pthread_self(), state.thread))
      state.blocks.fetch_add(1, std::memory_order_relaxed);
#endif
  }
};

}  // namespace quelta::test
