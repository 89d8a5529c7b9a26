#!/bin/sh
# Instructions per filled square of the area fill on an empty 2000 x 2000
# sheet, as callgrind counts them, against the same squares painted with
# addgridpt in a plain loop; the ratio is what the fill's bookkeeping costs.
# Usage: bench/fill/callgrind.sh [BUILD_DIR]   (default build/release)
set -e
build=${1:-build/release}
driver="$build/bench/fill/fill_count"
if [ ! -x "$driver" ]; then
    echo "callgrind.sh: $driver not found; build first (make release)" >&2
    exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Prints "INSTRUCTIONS SQUARES" for one run of the driver, counting only
# inside the given function (everything it calls included).
count() {
    squares=$(valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" \
        --toggle-collect="$2" "$driver" $1 $3 2>"$out/$1.log")
    instructions=$(callgrind_annotate "$out/$1.out" 2>/dev/null |
        sed -n 's/^ *\([0-9,][0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
    echo "$instructions $squares"
}
report() {
    fill=$(count fill 'fill_bench::fill_sheet()' $1)
    paint=$(count paint 'fill_bench::paint_sheet()' $1)
    echo "$fill $paint" | awk '{
    printf "fill:  %.0f instructions / %.0f squares = %.1f per square\n", $1, $2, $1 / $2
    printf "paint: %.0f instructions / %.0f squares = %.1f per square\n", $3, $4, $3 / $4
    printf "fill / plain addgridpt loop: %.2f\n", ($1 / $2) / ($3 / $4)
}'
}
echo "Squares painted on the screen as they are placed (the fill as the user runs it):"
report
echo "Squares only stored (show_add 0): the fill's own bookkeeping against a bare store:"
report stored
