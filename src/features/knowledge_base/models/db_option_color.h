#pragma once

#include <QtGlobal>

namespace quelta {

// The colour (ARGB) of an option's colour index: entry |index| mod 10 of a fixed palette of ten. Never
// fails for any integer.
quint32 dbOptionColor(qint64 index);

}  // namespace quelta
