#!/bin/sh
# Photos to charts, printed as ratios and figures:
#   quality: for each picture, the mean CIEDE2000 between the picture
#     averaged in linear light to the chart's size and (a) picconv's chart,
#     (b) `pngquant 16 --nofs` and (c) ImageMagick's `-dither None -colors 16`
#     quantizing that same averaged picture; then the means of the three;
#   speed: a 6000 x 4000 JPEG to a chart 200 squares across, picconv against
#     `convert big.jpg -resize 200x -dither None -colors 16 out.png`
#     (hyperfine medians), and picconv's peak memory (GNU time).
# Usage: bench/photos.sh [BUILD_DIR]   (default build/release; `make release` builds it)
set -e

BUILD=${1:-build/release}
PICCONV=$(realpath "$BUILD/tools/picconv/picconv")
MEASURE=$(realpath "$BUILD/bench/photos/photo_measure")
# ImageMagick itself, not a wrapper that may stand before it on PATH.
CONVERT=${CONVERT:-$( [ -x /usr/bin/convert ] && echo /usr/bin/convert || command -v convert )}
for program in "$PICCONV" "$MEASURE"; do
    [ -x "$program" ] || { echo "photos.sh: $program is missing; run make release first" >&2; exit 1; }
done
for tool in pngquant "$CONVERT" hyperfine python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "photos.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-photos-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

echo "Making the pictures in $WORK ..."
# name, how ImageMagick makes it, squares across
"$CONVERT" rose: rose.png
"$CONVERT" wizard: wizard.png
"$CONVERT" logo: logo.png
"$CONVERT" granite: granite.png
"$CONVERT" -size 640x480 -seed 3 plasma:fractal plasma.png
"$CONVERT" -size 480x640 -seed 11 plasma:red-blue -blur 0x1 plasma2.png
# A made-up photo: a sky, a sunlit ball with its shadow, grass with noise.
"$CONVERT" -seed 9 -size 800x600 gradient:'#4a78c8-#d8e4f0' \
    \( -size 800x250 plasma:green-olive -blur 0x2 \) -gravity south -composite \
    -fill '#c83020' -draw 'circle 400,330 400,230' \
    -fill '#f0c040' -draw 'circle 380,300 380,285' \
    -attenuate 0.3 +noise Gaussian photo.png

printf '%-10s %8s %10s %10s %12s\n' picture squares picconv pngquant ImageMagick
for entry in rose:60 wizard:120 logo:160 granite:64 plasma:160 plasma2:120 photo:200; do
    name=${entry%%:*}
    columns=${entry##*:}
    "$MEASURE" average "$name.png" "$columns" "$name-avg.png"
    "$PICCONV" -w "$columns" "$name.png" "$name.pat"
    pngquant 16 --nofs --force --output "$name-pq.png" "$name-avg.png"
    "$CONVERT" "$name-avg.png" -dither None -colors 16 "PNG32:$name-im.png"
    ours=$("$MEASURE" score "$name-avg.png" "$name.pat")
    pq=$("$MEASURE" score "$name-avg.png" "$name-pq.png")
    im=$("$MEASURE" score "$name-avg.png" "$name-im.png")
    printf '%-10s %8s %10s %10s %12s\n' "$name" "$columns" "$ours" "$pq" "$im"
    echo "$ours $pq $im" >>scores
done
python3 - <<'PY'
rows = [list(map(float, line.split())) for line in open('scores')]
ours, pq, im = (sum(r[i] for r in rows) / len(rows) for i in range(3))
print('mean CIEDE2000:  picconv %.3f  pngquant %.3f  ImageMagick %.3f' % (ours, pq, im))
print('picconv / pngquant:     %.3f  (target <= 1)' % (ours / pq))
print('picconv / ImageMagick:  %.3f  (target <= 0.9)' % (ours / im))
worst = max(r[0] / r[1] for r in rows)
print('worst picture, picconv / pngquant: %.3f' % worst)
PY

echo "Making a 6000 x 4000 JPEG ..."
"$CONVERT" -seed 5 -size 1500x1000 plasma:fractal -resize 6000x4000 -attenuate 0.2 +noise Gaussian \
    -quality 90 big.jpg
hyperfine -N --warmup 2 --runs "${RUNS:-10}" --export-json times.json \
    "$PICCONV -w 200 big.jpg big.pat" \
    "$CONVERT big.jpg -resize 200x -dither None -colors 16 big.png" >/dev/null
python3 - <<'PY'
import json
ours, im = (r["median"] for r in json.load(open("times.json"))["results"])
print("24-megapixel JPEG to 200 across, picconv / convert:  %.3f  (target <= 0.5; medians %.0f ms and %.0f ms)"
      % (ours / im, ours * 1000, im * 1000))
PY
/usr/bin/time -f '%M' -o memory "$PICCONV" -w 200 big.jpg big.pat
echo "picconv peak memory: $(($(cat memory) / 1024)) MB  (target <= 64 MB)"
