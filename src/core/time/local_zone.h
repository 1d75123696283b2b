#pragma once

namespace quelta {

// Without TZ the C library looks at /etc/localtime again on every local-time construction, which makes
// day arithmetic several times slower. Naming that same file once keeps the behaviour (the system's
// zone) and lets the library keep what it read. Call at the start of main, before any thread starts.
void pinLocalTimeZone();

}  // namespace quelta
