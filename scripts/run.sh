#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the app.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build-release"
export CCACHE_BASEDIR="$(dirname "$root")"
export CCACHE_NOHASHDIR=1
echo "Configuring the app's build in $build ..."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELTA_BUILD_TESTS=OFF >/dev/null
# QUELTA_JOBS caps parallel compile jobs when several builds share the machine.
echo "Building the app ..."
cmake --build "$build" ${QUELTA_JOBS:+-j "$QUELTA_JOBS"}
exec "$build/src/app/quelta" "$@"
