#pragma once

#include <QByteArray>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quelta {

// A few large buffers kept for reuse by the frames after them. A page of a data set passes through buffers
// of about a megabyte (the received line, its sealed text, the opened text), and a fresh buffer's memory is
// handed out page by page by the system on first touch, which here costs far more than the bytes' copy:
// reusing one whose memory is already touched avoids that. Buffers may be put and taken on any thread.
template <typename Buffer>
class BufferShelf {
 public:
  // Buffers smaller than this are not worth keeping; larger than the maximum, they are let go, so that one
  // unusually large frame does not stay in memory.
  static constexpr qsizetype kMinKept = 64 * 1024;
  static constexpr qsizetype kMaxKept = 4 * 1024 * 1024;
  static constexpr size_t kMaxBuffers = 2;

  // An empty buffer, with room kept from an earlier one when the shelf has one.
  Buffer take() {
    std::lock_guard lock(mutex_);
    if (kept_.empty())
      return Buffer();
    Buffer buffer = std::move(kept_.back());
    kept_.pop_back();
    return buffer;
  }

  // Lets every kept buffer go.
  void clear() {
    std::vector<Buffer> kept;
    {
      std::lock_guard lock(mutex_);
      kept.swap(kept_);
    }
  }

  // Keeps the buffer's room for a later take; its contents are dropped. A buffer that is shared, too small
  // or too large, or one more than the shelf holds, is let go.
  void put(Buffer&& buffer) {
    const auto room = qsizetype(buffer.capacity());
    if (room < kMinKept || room > kMaxKept || !sole(buffer))
      return;
    emptied(buffer);
    std::lock_guard lock(mutex_);
    if (kept_.size() < kMaxBuffers)
      kept_.push_back(std::move(buffer));
  }

 private:
  static bool sole(const std::string&) { return true; }
  // Emptying a shared array would let go of its room instead of keeping it.
  static bool sole(const QByteArray& bytes) { return bytes.isDetached(); }
  static void emptied(std::string& text) { text.clear(); }
  // QByteArray::clear() frees the room; a resize keeps it.
  static void emptied(QByteArray& bytes) { bytes.resize(0); }

  std::mutex mutex_;
  std::vector<Buffer> kept_;
};

// The sealed texts ("ct") of received frames, and the opened texts of received frames.
BufferShelf<std::string>& sealedTextShelf();
BufferShelf<QByteArray>& openedTextShelf();

}  // namespace quelta
