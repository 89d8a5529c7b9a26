#!/bin/sh
# Reading a chart of another chart program: a 1000 x 1000 OXS chart with
# every square stitched (about 38 MB of XML) read into a drawing by
# `chartconv chart.oxs chart.pat`, against `xmllint --noout` parsing the same
# file, as a ratio of median wall-clock times (target <= 0.25); then the
# fullest chart below, OXS to OXS and printed.
# Usage: bench/oxs.sh [TOOLS_DIR]   (default build/release/tools; `make release` builds it)
set -e

TOOLS=${1:-build/release/tools}
CHARTCONV=$(realpath "$TOOLS/chartconv/chartconv")
CHARTPRINT=$(realpath "$TOOLS/chartprint/chartprint")
[ -x "$CHARTCONV" ] || { echo "oxs.sh: $CHARTCONV is missing; run make release first" >&2; exit 1; }
for tool in hyperfine xmllint python3; do
    command -v "$tool" >/dev/null || { echo "oxs.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

echo "Making the chart in $WORK ..."
python3 - <<'PY'
import struct
record = struct.Struct('<hhB')
columns = rows = 1000
header = b'MV1.4'
header += b''.join(struct.pack('<i', (4 * i) | (63 - 4 * i) << 8 | (17 * i % 64) << 16) for i in range(16))
header += b''.join(struct.pack('<h', i) for i in range(16))
header += b''.join(('DMC %d colour %d' % (300 + i, i)).encode().ljust(30, b'\0') for i in range(16))
header += struct.pack('<ii', rows, columns)
with open('full.pat', 'wb') as f:
    f.write(header)
    for y in range(rows):
        f.write(b''.join(record.pack(x, y, (7 * x + 3 * y) % 16) for x in range(columns)))
PY
"$CHARTCONV" full.pat chart.oxs
echo "chart.oxs: $(wc -c <chart.oxs) bytes, $(grep -c '<stitch ' chart.oxs) stitches"

hyperfine -N --warmup 3 --runs "${RUNS:-20}" --export-json times.json \
    "$CHARTCONV chart.oxs chart.pat" "xmllint --noout chart.oxs" >/dev/null
set -- $(python3 -c 'import json; [print(r["median"] * 1000) for r in json.load(open("times.json"))["results"]]')
echo "chartconv OXS to drawing / xmllint --noout: $(python3 -c "print('%.2f' % ($1 / $2))")  (target <= 0.25; medians $(printf '%.1f' "$1") ms and $(printf '%.1f' "$2") ms)"
cmp -s full.pat chart.pat && echo "the drawing read back is the one written" || { echo "oxs.sh: the drawing read back differs" >&2; exit 1; }

# A chart of another chart program at its fullest: 1000 x 1000 squares in
# 100 threads, 5000 part stitches and 50 000 back stitches. Written again by
# `chartconv big.oxs copy.oxs` (OXS to OXS) against `xmllint --format`
# (target <= 0.5), and printed by `chartprint big.oxs big.pdf` against
# `xmllint --noout` (target <= 3, at most 512 MB).
echo "Making the full chart ..."
python3 - <<'PY'
import random
random.seed(28)
columns = rows = 1000
threads = 100
with open('big.oxs', 'w') as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<chart>\n')
    f.write('<properties oxsversion="1.0" software="bench" chartwidth="%d" chartheight="%d" '
            'charttitle="Big" stitchesperinch="14" palettecount="%d"/>\n' % (columns, rows, threads))
    f.write('<palette>\n<palette_item index="0" number="cloth" name="cloth" color="FFFFFF"/>\n')
    for t in range(threads):
        f.write('<palette_item index="%d" number="DMC %d" name="Colour %d" color="%02X%02X%02X" '
                'strands="2" bsstrands="1" symbol="%d"/>\n'
                % (t + 1, 100 + t, t, (t * 37) % 256, (t * 91) % 256, (t * 53) % 256, 0x2600 + t))
    f.write('</palette>\n<fullstitches>\n')
    for y in range(rows):
        f.write(''.join('<stitch x="%d" y="%d" palindex="%d"/>\n' % (x, y, (7 * x + 3 * y) % threads + 1)
                        for x in range(columns)))
    f.write('</fullstitches>\n<partstitches>\n')
    kinds = ['', ' objecttype="halfstitch"', ' objecttype="quarterstitch"', ' objecttype="petitestitch"']
    for k in range(5000):
        f.write('<partstitch x="%d" y="%d" palindex1="%d" palindex2="0" direction="%d"%s/>\n'
                % (random.randrange(columns), random.randrange(rows), random.randrange(threads) + 1,
                   random.randrange(4) + 1, kinds[k % 4]))
    f.write('</partstitches>\n<backstitches>\n')
    for k in range(50000):
        x = random.randrange(2 * columns - 4)
        y = random.randrange(2 * rows - 4)
        f.write('<backstitch x1="%g" y1="%g" x2="%g" y2="%g" palindex="%d" objecttype="backstitch"/>\n'
                % (x / 2, y / 2, (x + random.randrange(5)) / 2, (y + random.randrange(5)) / 2,
                   random.randrange(threads) + 1))
    f.write('</backstitches>\n<ornaments_inc_knots_and_beads>\n')
    for k in range(500):
        f.write('<object x1="%g" y1="%g" palindex="%d" objecttype="%s"/>\n'
                % (random.randrange(2 * columns) / 2, random.randrange(2 * rows) / 2,
                   random.randrange(threads) + 1, 'knot' if k % 2 else 'bead'))
    f.write('</ornaments_inc_knots_and_beads>\n</chart>\n')
PY
echo "big.oxs: $(wc -c <big.oxs) bytes"

hyperfine -N --warmup 2 --runs "${RUNS:-10}" --export-json whole.json \
    "$CHARTCONV big.oxs copy.oxs" "xmllint --format big.oxs" >/dev/null
set -- $(python3 -c 'import json; [print(r["median"] * 1000) for r in json.load(open("whole.json"))["results"]]')
echo "chartconv OXS to OXS / xmllint --format: $(python3 -c "print('%.2f' % ($1 / $2))")  (target <= 0.5; medians $(printf '%.1f' "$1") ms and $(printf '%.1f' "$2") ms)"
"$CHARTCONV" copy.oxs again.oxs
cmp -s copy.oxs again.oxs && echo "the chart written again is the same file" || { echo "oxs.sh: the chart written again differs" >&2; exit 1; }

if "$CHARTPRINT" --quiet big.oxs big.pdf 2>/dev/null; then
    hyperfine -N --warmup 1 --runs "${RUNS_PRINT:-5}" --export-json print.json \
        "$CHARTPRINT --quiet big.oxs big.pdf" "xmllint --noout big.oxs" >/dev/null
    set -- $(python3 -c 'import json; [print(r["median"] * 1000) for r in json.load(open("print.json"))["results"]]')
    echo "chartprint OXS / xmllint --noout: $(python3 -c "print('%.2f' % ($1 / $2))")  (target <= 3; medians $(printf '%.1f' "$1") ms and $(printf '%.1f' "$2") ms)"
    peak=$( { /usr/bin/time -f '%M' "$CHARTPRINT" --quiet big.oxs big.pdf; } 2>&1 | tail -1)
    echo "chartprint OXS peak memory: $((peak / 1024)) MB  (target <= 512)"
else
    echo "chartprint does not print OXS charts in this build: no figure for it"
fi
