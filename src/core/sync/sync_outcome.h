#pragma once

namespace quelta {

// The answer of a sync request. Screens act on the name, never on the number: the declaration order is
// kept only so that stored or logged numbers stay readable.
enum class SyncOutcome {
  synced,     // the synchronisation ran and completed
  busy,       // a cloud cycle was already running; nothing was joined or started
  offline,    // the device has no network connection
  disabled,   // synchronisation is off, or the mode excludes the cloud
  noAccount,  // nobody is signed in
  skipped,    // nothing to do now (no active workspace, shutting down, LAN sync not running)
  failed,     // the request or the apply failed
};

}  // namespace quelta
