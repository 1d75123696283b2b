/*
 * Sets TZ only when unset, so a zone given from outside wins.
 */
#include "core/time/local_zone.h"

#include <cstdlib>
#include <ctime>

namespace quelta {

void pinLocalTimeZone() {
  if (std::getenv("TZ") == nullptr) {
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
  }
}

}  // namespace quelta
