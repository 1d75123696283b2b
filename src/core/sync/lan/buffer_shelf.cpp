/*
 * Holds one shelf per buffer type for the whole process, built on first use.
 */
#include "core/sync/lan/buffer_shelf.h"

namespace quelta {

BufferShelf<std::string>& sealedTextShelf() {
  static BufferShelf<std::string> shelf;
  return shelf;
}

BufferShelf<QByteArray>& openedTextShelf() {
  static BufferShelf<QByteArray> shelf;
  return shelf;
}

}  // namespace quelta
