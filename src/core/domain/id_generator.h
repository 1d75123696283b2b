#pragma once

#include <QString>

#include <functional>

namespace quelta {

// Makes a new record id on each call; plans take one so tests can name the ids they expect.
using IdGenerator = std::function<QString()>;

// A random version-4 UUID in its plain 36-character form.
QString randomUuidV4();

}  // namespace quelta
