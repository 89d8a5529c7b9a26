#!/bin/sh
# chartprint's symbols as characters of the embedded font against the dot
# patterns (--patterns, the way every chart was drawn before): PDF time and
# size of the symbol chart and the colour chart, A4, 3 mm squares, for a
# 400 x 400 drawing of 16 colours and a 1000 x 1000 one, every square stitched.
# Targets: at most 1.5 times the dot patterns' time and size. With
# TODAY=PROGRAM the same charts are timed with that program too (an older
# chartprint, which has no --patterns) and the ratios are against it.
# Times are hyperfine medians. Usage: bench/chartprint_symbols.sh [BUILD_DIR]
# (default build/release; `make release` builds it). RUNS=N changes the runs.
set -e

BUILD=${1:-build/release}
CHARTPRINT=$(realpath "$BUILD/tools/chartprint/chartprint")
RUNS=${RUNS:-10}
[ -x "$CHARTPRINT" ] || { echo "chartprint_symbols.sh: $CHARTPRINT is missing; run make release first" >&2; exit 1; }
for tool in hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "chartprint_symbols.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

python3 - <<'PY'
import struct
def drawing(path, side):
    record = struct.Struct('<hhB')
    header = b'MV1.4'
    header += b''.join(struct.pack('<i', (4 * i) | (63 - 4 * i) << 8 | (i * 37 % 64) << 16) for i in range(16))
    header += b''.join(struct.pack('<h', i) for i in range(16))
    header += b''.join(('color%d' % (i + 1)).encode().ljust(30, b'\0') for i in range(16))
    header += struct.pack('<ii', side, side)
    with open(path, 'wb') as f:
        f.write(header)
        for y in range(side):
            f.write(b''.join(record.pack(x, y, (7 * x + 3 * y) % 16) for x in range(side)))
drawing('400.pat', 400)
drawing('1000.pat', 1000)
PY

median() {  # command...: the median in seconds over $RUNS runs
    hyperfine --style none --warmup 2 --runs "$RUNS" --export-json times.json "$@" >/dev/null
    python3 -c "import json; print('%.4f' % json.load(open('times.json'))['results'][0]['median'])"
}
size() { stat -c %s "$1"; }
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

for side in 400 1000; do
    for kind in symbol colour; do
        run="$CHARTPRINT --quiet --paper a4 --chart $kind $side.pat"
        text=$(median "$run text.pdf")
        patterns=$(median "$run --patterns patterns.pdf")
        line="$side x $side $kind chart: characters ${text} s, $(size text.pdf) bytes; dot patterns ${patterns} s, $(size patterns.pdf) bytes; time $(ratio "$text" "$patterns"), size $(ratio "$(size text.pdf)" "$(size patterns.pdf)")"
        if [ -n "$TODAY" ]; then
            today=$(median "$TODAY --quiet --paper a4 --chart $kind $side.pat today.pdf")
            line="$line; today's ${today} s, $(size today.pdf) bytes: time $(ratio "$text" "$today"), size $(ratio "$(size text.pdf)" "$(size today.pdf)")"
        fi
        echo "$line (at most 1.5)"
    done
done
