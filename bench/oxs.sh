#!/bin/sh
# Reading a chart of another chart program: a 1000 x 1000 OXS chart with
# every square stitched (about 38 MB of XML) read into a drawing by
# `chartconv chart.oxs chart.pat`, against `xmllint --noout` parsing the same
# file, as a ratio of median wall-clock times (target <= 0.25).
# Usage: bench/oxs.sh [TOOLS_DIR]   (default build/release/tools; `make release` builds it)
set -e

TOOLS=${1:-build/release/tools}
CHARTCONV=$(realpath "$TOOLS/chartconv/chartconv")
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
