#!/bin/sh
# Whole-process figures for the two tools, printed as ratios and counts:
#   (a) chartscale -s 2 on a 2000 x 2000 fully occupied drawing, against
#       `cat` of the same file to /dev/null;
#   (b) picconv on a 4000 x 3000 GIF of 256 colours, against gif2rgb decoding
#       the same GIF;
#   (c) peak memory of chartscale on a drawing 30 000 rows tall, against one
#       300 rows tall (the same width), to show it does not grow with rows.
# Usage: bench/tools.sh [TOOLS_DIR]   (default build/release/tools; `make release` builds it)
set -e

TOOLS=${1:-build/release/tools}
CHARTSCALE=$(realpath "$TOOLS/chartscale/chartscale")
PICCONV=$(realpath "$TOOLS/picconv/picconv")
for program in "$CHARTSCALE" "$PICCONV"; do
    [ -x "$program" ] || { echo "tools.sh: $program is missing; run make release first" >&2; exit 1; }
done
for tool in hyperfine gif2rgb convert python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "tools.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

echo "Making the inputs in $WORK ..."
python3 - <<'PY'
import struct
record = struct.Struct('<hhB')

def drawing(path, columns, rows):
    header = b'MV1.4'
    header += b''.join(struct.pack('<i', i | i << 8 | i << 16) for i in range(16))
    header += b''.join(struct.pack('<h', i) for i in range(16))
    header += b''.join(('color%d' % (i + 1)).encode().ljust(30, b'\0') for i in range(16))
    header += struct.pack('<ii', rows, columns)
    with open(path, 'wb') as f:
        f.write(header)
        for y in range(rows):
            f.write(b''.join(record.pack(x, y, (7 * x + 3 * y) % 16) for x in range(columns)))

drawing('full.pat', 2000, 2000)
drawing('tall.pat', 100, 30000)
drawing('short.pat', 100, 300)
PY
convert -size 4000x3000 -seed 7 plasma:fractal -blur 0x2 -dither None -colors 256 picture.gif

# Median wall-clock times in milliseconds of two commands, one per line.
medians() {
    hyperfine -N --warmup 3 --runs "${RUNS:-30}" --export-json times.json "$1" "$2" >/dev/null
    python3 -c 'import json; [print(r["median"] * 1000) for r in json.load(open("times.json"))["results"]]'
}

ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }

set -- $(medians "$CHARTSCALE -s 2 full.pat out.pat" "cat full.pat")
echo "(a) chartscale -s 2 / cat:  $(ratio "$1" "$2")  (target <= 5; medians $(printf '%.1f' "$1") ms and $(printf '%.1f' "$2") ms)"

set -- $(medians "$PICCONV picture.gif picture.pat" "gif2rgb -1 -o picture.rgb picture.gif")
echo "(b) picconv / gif2rgb:      $(ratio "$1" "$2")  (target <= 1.5; medians $(printf '%.1f' "$1") ms and $(printf '%.1f' "$2") ms)"

peak() {
    /usr/bin/time -f %M -o peak.txt "$CHARTSCALE" -s 2 "$1" out.pat >/dev/null 2>&1
    cat peak.txt
}
tall=$(peak tall.pat)
short=$(peak short.pat)
echo "(c) chartscale peak memory: 30000 rows $tall KiB, 300 rows $short KiB, ratio $(ratio "$tall" "$short")"
