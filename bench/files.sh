#!/bin/sh
# Loading and saving a 2000 x 2000 fully occupied drawing (20 MB) in the
# editor's scripted mode, each against `cat` of the same file to /dev/null:
#   load = (morva --script empty.txt full.pat) - (morva --script empty.txt)
#   save = (morva --script save.txt full.pat)  - (morva --script empty.txt full.pat)
# where save.txt is "Save draw" answered "Ok" to "File already exists!".
# The save is timed twice. "save" keeps a second link to the drawing it
# replaces (made before each run), so it times what the save itself does:
# writing the new drawing beside the old one and renaming it over. "replace"
# keeps none, so the rename also makes the file system let go of the old
# drawing's 20 MB (on a file system mounted with online discard, that
# discard is waited for there, and a drawing replaced straight after it was
# written waits for its own write-out first).
# For scale, "write" times dd copying the drawing into a new file beside it
# (dd - cat): what this file system takes to write the same 20 MB at all,
# before any program has laid out a single record.
# Each time is the median of RUNS runs (default 30, after 3 warm-ups), with
# the first and third quartiles in brackets.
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
export XDG_STATE_HOME="$WORK/state"  # no recovery copy of the user's is offered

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

# Median, first and third quartile in milliseconds of each command, one a line.
hyperfine -N --warmup 3 --runs "${RUNS:-30}" --export-json times.json \
    --prepare true "$MORVA --script empty.txt" \
    --prepare true "$MORVA --script empty.txt full.pat" \
    --prepare "ln -f full.pat held.pat" "$MORVA --script save.txt full.pat" \
    --prepare "rm -f held.pat" "$MORVA --script save.txt full.pat" \
    --prepare true "cat full.pat" \
    --prepare "rm -f copy.pat" "dd if=full.pat of=copy.pat bs=1M status=none" >/dev/null
python3 -c '
import json, statistics
for r in json.load(open("times.json"))["results"]:
    q = statistics.quantiles(r["times"], n=4)
    print(r["median"] * 1000, q[0] * 1000, q[2] * 1000)' > medians.txt
python3 - <<'PY'
rows = [list(map(float, line.split())) for line in open('medians.txt')]
(empty, e1, e3), (loaded, l1, l3), (saved, s1, s3), (replaced, r1, r3), (cat, c1, c3), (copied, d1, d3) = rows
def show(name, value, minus, first, third):
    print('%-8s / cat: %.2f  (target <= 2; %.1f ms [%.1f-%.1f] - %.1f ms = %.1f ms)'
          % (name, (value - minus) / cat, value, first, third, minus, value - minus))
print('cat full.pat: %.1f ms [%.1f-%.1f]; empty script %.1f ms [%.1f-%.1f]' % (cat, c1, c3, empty, e1, e3))
show('load', loaded, empty, l1, l3)
show('save', saved, loaded, s1, s3)
show('replace', replaced, loaded, r1, r3)
print('write    / cat: %.2f  (dd into a new file: %.1f ms [%.1f-%.1f] - cat %.1f ms = %.1f ms)'
      % ((copied - cat) / cat, copied, d1, d3, cat, copied - cat))
PY
