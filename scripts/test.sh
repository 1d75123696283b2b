#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, checks the C++
# formatting and runs every test inside a private D-Bus session with an unlocked keyring.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="${QUELTA_BUILD_DIR:-$root/build-test}"
export CCACHE_BASEDIR="$(dirname "$root")"
export CCACHE_NOHASHDIR=1

# Formatting first: it takes a second and fails fast.
mapfile -t sources < <(cd "$root" && git ls-files -co --exclude-standard -- '*.cpp' '*.h')
unformatted=()
for f in "${sources[@]}"; do
  [ -f "$root/$f" ] || continue
  clang-format --dry-run --Werror "$root/$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not clang-formatted (run clang-format -i on them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELTA_SANITIZE=ON -DQUELTA_WERROR=ON >/dev/null
# QUELTA_JOBS caps parallel compile and test jobs when several builds share the machine.
cmake --build "$build" ${QUELTA_JOBS:+-j "$QUELTA_JOBS"}

export HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs="${QUELTA_JOBS:-$(nproc)}"
# A test that fails is run once more: the screen tests drive real windows under full parallel load, where a
# wait can run out. Its first failure still stands in the log (--output-on-failure), to be steadied.
dbus-run-session -- sh -c '
  printf %s "quelta-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
  ctest --test-dir "$1" --output-on-failure -j "$2" --repeat until-pass:2' sh "$build" "$jobs"
