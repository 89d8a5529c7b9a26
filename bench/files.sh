#!/bin/sh
# Loading and saving a 2000 x 2000 fully occupied drawing (20 MB) in the
# editor's scripted mode, each against `cat` of the same file to /dev/null:
#   load = (morva --script empty.txt full.pat) - (morva --script empty.txt)
#   save = (morva --script save.txt full.pat)  - (morva --script empty.txt full.pat)
# where save.txt is "Save draw" answered "Ok" to "File already exists!".
# Usage: bench/files.sh [MORVA]   (default build/release/editor/morva; `make release` builds it)
set -e

MORVA=$(realpath "${1:-build/release/editor/morva}")
[ -x "$MORVA" ] || { echo "files.sh: $MORVA is missing; run make release first" >&2; exit 1; }
for tool in hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "files.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-files-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

echo "Making a 2000 x 2000 drawing in $WORK ..."
python3 - <<'PY'
import struct
columns = rows = 2000
with open('full.pat', 'wb') as f:
    f.write(b'MV1.4' + bytes(64 + 32 + 480) + struct.pack('<ii', rows, columns))
    square = struct.Struct('<hhB')
    for y in range(rows):
        f.write(b''.join(square.pack(x, y, (x + 5 * y) % 16) for x in range(columns)))
PY
# A script whose lines run out ends the editor at its next read, so even the
# "empty" one has the few pointer readings of the start-up.
printf 'move 320 240\nmove 320 240\nmove 320 240\nmove 320 240\n' > empty.txt
{ cat empty.txt; printf 'key f\nkey s\nkey Enter\n'; } > save.txt

# Median wall-clock times in milliseconds of the commands, one per line.
medians() {
    hyperfine -N --warmup 3 --runs "${RUNS:-30}" --export-json times.json "$@" >/dev/null
    python3 -c 'import json; [print(r["median"] * 1000) for r in json.load(open("times.json"))["results"]]'
}

set -- $(medians "$MORVA --script empty.txt" "$MORVA --script empty.txt full.pat" \
    "$MORVA --script save.txt full.pat" "cat full.pat")
python3 - "$@" <<'PY'
import sys
empty, loaded, saved, cat = map(float, sys.argv[1:])
load, save = loaded - empty, saved - loaded
print('load / cat: %.2f  (target <= 2; %.1f ms - %.1f ms = %.1f ms, cat %.1f ms)' % (load / cat, loaded, empty, load, cat))
print('save / cat: %.2f  (target <= 2; %.1f ms - %.1f ms = %.1f ms, cat %.1f ms)' % (save / cat, saved, loaded, save, cat))
PY
