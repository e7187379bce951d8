#!/usr/bin/env bash
# Installs the package into a fresh prefix and builds the examples against it
# with find_package, as a user's project would (without setting a C++
# standard), then runs them: usage: build-examples-against-install.sh SOURCE WORK
set -euo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# Only the libraries, unoptimised: the quickest build that installs what a user gets.
cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=None -DPLOTIX_BUILD_QT=ON \
  -DPLOTIX_BUILD_APP=OFF -DPLOTIX_BUILD_TESTS=OFF -DPLOTIX_BUILD_EXAMPLES=OFF \
  -DPLOTIX_BUILD_TOOLS=OFF > "$work/configure.log"
cmake --build "$work/build" -j "$(nproc)" > "$work/build.log"
cmake --install "$work/build" --prefix "$work/prefix" > "$work/install.log"

cmake -S "$source/examples" -B "$work/examples" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build "$work/examples" -j "$(nproc)"

"$work/examples/line-chart" "$work/line-chart.png"
"$work/examples/day-of-samples" "$work/day-of-samples.png"
QT_QPA_PLATFORM=offscreen "$work/examples/chart-window" "$work/chart-window.png"
for picture in line-chart day-of-samples chart-window; do
  head -c 4 "$work/$picture.png" | grep -q PNG || { echo "no PNG from $picture" >&2; exit 1; }
done
echo "the examples build and run against the installed package"
