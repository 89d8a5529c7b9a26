#!/bin/sh
# chartprint on a 500 x 500 fully occupied drawing of 16 colours:
#   (a) the symbol chart as PDF: time, size (must stay under 5 MB: each symbol
#       is defined once in the document and every square refers to it), and
#       its time against pdf_rectangles, a minimal cairo program that fills the
#       same 250 000 squares with rectangles into a PDF (must be at most 2);
#   (b) the block chart as PDF, the same way;
#   (c) the symbol chart as one PNG picture (12 pixels a square): time, size.
# Times are hyperfine medians. Usage: bench/chartprint.sh [BUILD_DIR]
# (default build/release; `make release` builds it). RUNS=N changes the runs.
set -e

BUILD=${1:-build/release}
CHARTPRINT=$(realpath "$BUILD/tools/chartprint/chartprint")
RECTANGLES=$(realpath "$BUILD/bench/chartprint/pdf_rectangles")
RUNS=${RUNS:-10}
for program in "$CHARTPRINT" "$RECTANGLES"; do
    [ -x "$program" ] || { echo "chartprint.sh: $program is missing; run make release first" >&2; exit 1; }
done
for tool in hyperfine python3 pdfinfo; do
    command -v "$tool" >/dev/null || { echo "chartprint.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

python3 - <<'PY'
import struct
record = struct.Struct('<hhB')
header = b'MV1.4'
header += b''.join(struct.pack('<i', (4 * i) | (63 - 4 * i) << 8 | (i * 37 % 64) << 16) for i in range(16))
header += b''.join(struct.pack('<h', i) for i in range(16))
header += b''.join(('color%d' % (i + 1)).encode().ljust(30, b'\0') for i in range(16))
header += struct.pack('<ii', 500, 500)
with open('full.pat', 'wb') as f:
    f.write(header)
    for y in range(500):
        f.write(b''.join(record.pack(x, y, (7 * x + 3 * y) % 16) for x in range(500)))
PY

# The squares of one page as chartprint lays out 3 mm squares on A4 for a
# drawing with three-digit numbers, so that both programs make as many pages.
"$CHARTPRINT" --paper a4 full.pat symbols.pdf
PAGE_COLUMNS=59
PAGE_ROWS=87

median() {  # command...: the median in seconds over $RUNS runs
    hyperfine --style none --warmup 2 --runs "$RUNS" --export-json times.json "$@" >/dev/null
    python3 -c "import json; print('%.4f' % json.load(open('times.json'))['results'][0]['median'])"
}
size() { stat -c %s "$1"; }
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

rectangles=$(median "$RECTANGLES 500 500 $PAGE_COLUMNS $PAGE_ROWS rectangles.pdf")
symbols=$(median "$CHARTPRINT --paper a4 full.pat symbols.pdf")
blocks=$(median "$CHARTPRINT --paper a4 --chart block full.pat blocks.pdf")
picture=$(median "$CHARTPRINT --png full.pat picture.png")
"$RECTANGLES" 500 500 $PAGE_COLUMNS $PAGE_ROWS rectangles.pdf
"$CHARTPRINT" --paper a4 --chart block full.pat blocks.pdf
"$CHARTPRINT" --png full.pat picture.png

pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
echo "pdf_rectangles (250 000 filled rectangles): ${rectangles} s, $(size rectangles.pdf) bytes, $(pages rectangles.pdf) pages"
echo "(a) symbol chart PDF: ${symbols} s, $(size symbols.pdf) bytes, $(pages symbols.pdf) pages; time / pdf_rectangles = $(ratio "$symbols" "$rectangles") (at most 2); under 5 MB: $([ "$(size symbols.pdf)" -lt 5000000 ] && echo yes || echo NO)"
echo "(b) block chart PDF: ${blocks} s, $(size blocks.pdf) bytes; time / pdf_rectangles = $(ratio "$blocks" "$rectangles")"
echo "(c) symbol chart PNG: ${picture} s, $(size picture.png) bytes"
