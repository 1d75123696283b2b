#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one; extra arguments go to each benchmark program
# (for example --benchmark_filter=Iso).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

# Packages only the benchmarks use, as floors to compare against.
bench_packages=(libical-dev)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The app pins the local zone at start (see pinLocalTimeZone); benchmarks measure the same way.
export TZ="${TZ:-:/etc/localtime}"

build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELTA_BUILD_TESTS=OFF -DQUELTA_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
while read -r bench; do
  [ -n "$bench" ] || continue
  exe="$(find "$build/bench" -type f -name "$bench" -perm -u+x | head -n 1)"
  echo "== $bench"
  QT_QPA_PLATFORM=offscreen "$exe" "$@"
done < "$build/bench_list.txt"
