#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks the C++
# formatting and runs every test inside a private D-Bus session with an unlocked keyring.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="${QUELTA_BUILD_DIR:-$root/build-test}"
export CCACHE_BASEDIR="$(dirname "$root")"
export CCACHE_NOHASHDIR=1

# Formatting first: one clang-format pass over every file takes seconds and fails fast; the offenders are named
# only when it fails.
fmt_log="$(mktemp)"
if ! (cd "$root" && git ls-files -z -co --exclude-standard -- '*.cpp' '*.h' |
      xargs -0 -r -n 64 -P "$(nproc)" clang-format --dry-run --Werror) >/dev/null 2>"$fmt_log"; then
  echo "Not clang-formatted (run clang-format -i on them):"
  grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (error|warning)' "$fmt_log" | cut -d: -f1 | sort -u | sed 's/^/  /'
  # Anything else clang-format said (a file it could not read, say) is shown as it came.
  grep -vE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: |^ |^$' "$fmt_log" | head -n 20 || true
  rm -f "$fmt_log"
  exit 1
fi
rm -f "$fmt_log"

echo "Configuring the test build in $build ..."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELTA_SANITIZE=ON -DQUELTA_WERROR=ON >/dev/null
# QUELTA_JOBS caps parallel compile and test jobs when several builds share the machine.
echo "Building the app and its tests ..."
cmake --build "$build" ${QUELTA_JOBS:+-j "$QUELTA_JOBS"}

export HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs="${QUELTA_JOBS:-$(nproc)}"
# A test that fails is run once more: the screen tests drive real windows under full parallel load, where a
# wait can run out. Its first failure still stands in the log (--output-on-failure), and the tests that needed
# the second run are named at the end, to be steadied.
ctest_log="$(mktemp)"
status=0
dbus-run-session -- sh -c '
  printf %s "quelta-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
  ctest --test-dir "$1" --output-on-failure -j "$2" --repeat until-pass:2' sh "$build" "$jobs" 2>&1 |
  tee "$ctest_log" || status=$?
# ctest prints a retry's result without the "n/N" count in front.
retried="$(sed -nE 's/^ +Test +#[0-9]+: ([^ ]+) \.+ +Passed.*/\1/p' "$ctest_log" | sort -u)"
rm -f "$ctest_log"
if [ -n "$retried" ]; then
  echo "Passed only on the second run:"
  printf '  %s\n' $retried
else
  echo "No test needed a second run."
fi
exit "$status"
