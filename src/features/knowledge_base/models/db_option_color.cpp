#include "features/knowledge_base/models/db_option_color.h"

#include <array>

namespace quelta {

quint32 dbOptionColor(qint64 index) {
  static constexpr std::array<quint32, 10> kPalette{0xFFE53935, 0xFFE8922A, 0xFFFFCC00, 0xFF00C853,
                                                    0xFF3D7FC4, 0xFF4A6FD4, 0xFF9B6DCA, 0xFFE87CA0,
                                                    0xFF4EC9C9, 0xFF9E9E9E};
  // The magnitude is taken unsigned so that the smallest index does not overflow.
  const quint64 magnitude =
      index < 0 ? quint64(0) - static_cast<quint64>(index) : static_cast<quint64>(index);
  return kPalette[magnitude % kPalette.size()];
}

}  // namespace quelta
