/*
 * Makes record ids from QUuid's random UUIDs, written without braces.
 */
#include "core/domain/id_generator.h"

#include <QUuid>

namespace quelta {

QString randomUuidV4() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace quelta
