#!/usr/bin/env bash
# Reading a recording beside pandas.read_csv with parsed dates, on the same
# file, interleaved, and the ratio of their best times:
#   bench/recording_vs_pandas.sh [BENCH-BUILD-DIR] [ROWS] [ROUNDS]
# BENCH-BUILD-DIR defaults to build/bench, ROWS to 10^7 (about 400 MB, written
# to a temporary directory and removed again), ROUNDS to 2.
# pandas comes from scripts/install-deps bench, so the system's Python runs it
# (PYTHON chooses another).
set -euo pipefail
python=${PYTHON:-/usr/bin/python3}

build=${1:-build/bench}
rows=${2:-10000000}
rounds=${3:-2}
bench="$build/bench/recording_bench"
[ -x "$bench" ] || { echo "no $bench: build with -DPLOTIX_BUILD_BENCH=ON" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file="$dir/recording.csv"
"$bench" --write "$file" "$rows"
echo "$(du -h "$file" | cut -f1) in $rows rows"

pandas_best=inf
plotix_best=inf
for ((i = 0; i < rounds; ++i)); do
  p=$("$python" -c '
import sys, time, pandas
start = time.perf_counter()
frame = pandas.read_csv(sys.argv[1], header=None, parse_dates=[0])
assert len(frame) == int(sys.argv[2]) and frame.dtypes[0].kind == "M"
print(time.perf_counter() - start)' "$file" "$rows")
  c=$(PLOTIX_RECORDING_FILE="$file" "$bench" --benchmark_filter='^Read/' --benchmark_min_time=0 \
        --benchmark_format=json 2>/dev/null |
      "$python" -c 'import json, sys; print(json.load(sys.stdin)["benchmarks"][0]["real_time"] / 1000)')
  echo "round $((i + 1)): pandas ${p} s, ReadRecording ${c} s"
  pandas_best=$("$python" -c "print(min(float('$pandas_best'), $p))")
  plotix_best=$("$python" -c "print(min(float('$plotix_best'), $c))")
done
"$python" -c "print(f'best: pandas {$pandas_best:.3f} s, ReadRecording {$plotix_best:.3f} s, ratio {$plotix_best / $pandas_best:.4f}x pandas')"
