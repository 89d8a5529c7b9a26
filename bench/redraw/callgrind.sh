#!/bin/sh
# Instructions per drawn square of the chart redraw, as callgrind counts them.
# Usage: bench/redraw/callgrind.sh [BUILD_DIR]   (default build/release)
# Counts only inside update_draw (everything it calls included), over
# REPEATS redraws of each chart, and divides by the squares drawn.
set -e
build=${1:-build/release}
driver="$build/bench/redraw/redraw_count"
repeats=${REPEATS:-5}
if [ ! -x "$driver" ]; then
    echo "callgrind.sh: $driver not found; build first (make release)" >&2
    exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for chart in pixel default; do
    squares=$(valgrind --tool=callgrind --callgrind-out-file="$out/$chart.out" \
        --toggle-collect='update_draw()' "$driver" "$chart" "$repeats" 2>"$out/$chart.log")
    instructions=$(callgrind_annotate "$out/$chart.out" 2>/dev/null |
        sed -n 's/^ *\([0-9,][0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
    echo "$chart: $instructions instructions / $squares squares = $(( instructions / squares )) per square"
done
