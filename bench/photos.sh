#!/bin/sh
# Photos to charts, printed as figures side by side in one run:
#   quality: real photographs (those Debian ships with scikit-image, fetched
#     once with `apt-get download python3-skimage` into PHOTOS), each averaged
#     in linear light to 80 squares across, then picconv with and without its
#     clean-up, `pngquant 16 --nofs` and ImageMagick's `-dither None -colors
#     16` on that averaged picture: the mean CIEDE2000 and the lone stitches
#     (squares unlike all four neighbours), and on the astronaut's eyes and
#     mouth; then dithered: picconv -f,
#     pngquant's and ImageMagick's dithering, seen from a step back (a 3 x 3
#     blur of both) and the squares more than 25 CIEDE2000 off;
#   speed: a 6000 x 4000 JPEG to a chart 200 squares across, picconv against
#     `convert big.jpg -resize 200x -dither None -colors 16 out.png` and the
#     clean-up's share of picconv's run (hyperfine medians), picconv's peak
#     memory (GNU time), and a 4000 x 3000 HEIC and WebP read by picconv
#     against `heif-convert` and `dwebp` decoding the same file.
# Usage: bench/photos.sh [BUILD_DIR]   (default build/release; `make release` builds it)
# PHOTOS (default ~/.cache/morva-photos) keeps the photos between runs.
set -e

BUILD=${1:-build/release}
PICCONV=$(realpath "$BUILD/tools/picconv/picconv")
MEASURE=$(realpath "$BUILD/bench/photos/photo_measure")
# ImageMagick itself, not a wrapper that may stand before it on PATH.
CONVERT=${CONVERT:-$( [ -x /usr/bin/convert ] && echo /usr/bin/convert || command -v convert )}
PHOTOS=${PHOTOS:-${XDG_CACHE_HOME:-$HOME/.cache}/morva-photos}
for program in "$PICCONV" "$MEASURE"; do
    [ -x "$program" ] || { echo "photos.sh: $program is missing; run make release first" >&2; exit 1; }
done
for tool in pngquant "$CONVERT" hyperfine /usr/bin/python3 /usr/bin/time heif-enc heif-convert cwebp dwebp apt-get dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "photos.sh: $tool is missing; run scripts/install-deps" >&2; exit 1; }
done

# The photographs: a face (an astronaut's portrait), a cat, a cup of coffee,
# a rocket on its pad, a motorcycle, the night sky, an eye's retina; a
# progressive JPEG, an EXIF-turned JPEG and a 16-bit PNG made from them.
SET="astronaut.png chelsea.png coffee.png rocket.jpg motorcycle_left.png hubble_deep_field.jpg retina.jpg"
if [ ! -f "$PHOTOS/retina.jpg" ]; then
    echo "Fetching the photos of python3-skimage into $PHOTOS ..."
    mkdir -p "$PHOTOS"
    fetch=$(mktemp -d "${TMPDIR:-/tmp}/morva-skimage-XXXXXX")
    (cd "$fetch" && apt-get download python3-skimage >/dev/null 2>&1 && dpkg-deb -x python3-skimage_*.deb x)
    for photo in $SET; do cp "$fetch/x/usr/lib/python3/dist-packages/skimage/data/$photo" "$PHOTOS/"; done
    rm -rf "$fetch"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morva-photos-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
for photo in $SET; do cp "$PHOTOS/$photo" .; done
"$CONVERT" coffee.png -interlace JPEG -quality 92 coffee-progressive.jpg
"$CONVERT" chelsea.png -depth 16 chelsea-16bit.png
# The rocket stored on its side, with EXIF orientation 6 to stand it up.
"$CONVERT" rocket.jpg -rotate -90 -quality 92 rocket-side.jpg
/usr/bin/python3 - <<'PY'
import struct
jpeg = open('rocket-side.jpg', 'rb').read()
tiff = b'MM\0\x2a' + struct.pack('>I', 8) + struct.pack('>H', 1) + \
    struct.pack('>HHIHH', 0x0112, 3, 1, 6, 0) + struct.pack('>I', 0)
app1 = b'Exif\0\0' + tiff
open('rocket-turned.jpg', 'wb').write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + jpeg[2:])
PY
SET="$SET coffee-progressive.jpg rocket-turned.jpg chelsea-16bit.png"

COLUMNS=80
echo "Plain: $COLUMNS squares across, 16 colours; mean CIEDE2000 / lone stitches in %"
printf '%-22s %15s %15s %15s %15s\n' photo "picconv" "--clean 0" "pngquant" "ImageMagick"
for photo in $SET; do
    name=${photo%.*}
    "$MEASURE" average "$photo" "$COLUMNS" "$name-avg.png"
    "$PICCONV" -w "$COLUMNS" "$photo" "$name.pat"
    "$PICCONV" -w "$COLUMNS" --clean 0 "$photo" "$name-raw.pat"
    "$PICCONV" -w "$COLUMNS" -f "$photo" "$name-f.pat"
    pngquant 16 --nofs --force --output "$name-pq.png" "$name-avg.png"
    pngquant 16 --force --output "$name-pqf.png" "$name-avg.png"
    "$CONVERT" "$name-avg.png" -dither None -colors 16 "PNG32:$name-im.png"
    "$CONVERT" "$name-avg.png" -dither FloydSteinberg -colors 16 "PNG32:$name-imf.png"
    for result in "$name.pat" "$name-raw.pat" "$name-pq.png" "$name-im.png" "$name-f.pat" "$name-pqf.png" "$name-imf.png"; do
        "$MEASURE" score "$name-avg.png" "$result"
    done | tr '\n' ' ' >>"$name.scores"
    echo >>"$name.scores"
    awk -v n="$name" '{ printf "%-22s %8.2f/%5.1f  %8.2f/%5.1f  %8.2f/%5.1f  %8.2f/%5.1f\n", n, $1, $2, $5, $6, $9, $10, $13, $14 }' "$name.scores"
    echo "$name $(cat "$name.scores")" >>scores
done
echo
echo "Dithered: mean CIEDE2000 / lone stitches in % / seen from a step back (3 x 3 blur) / squares more than 25 off"
printf '%-22s %24s %24s %24s\n' photo "picconv -f" "pngquant" "ImageMagick"
awk '{ printf "%-22s %5.2f/%5.1f/%5.2f/%4d  %5.2f/%5.1f/%5.2f/%4d  %5.2f/%5.1f/%5.2f/%4d\n", $1, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29 }' scores
/usr/bin/python3 - <<'PY'
rows = [line.split() for line in open('scores')]
def mean(column):
    return sum(float(r[column]) for r in rows) / len(rows)
ours, raw, pq, im = (mean(c) for c in (1, 5, 9, 13))
lone, raw_lone, pq_lone, im_lone = (mean(c) for c in (2, 6, 10, 14))
print()
print('mean CIEDE2000:  picconv %.3f  --clean 0 %.3f  pngquant %.3f  ImageMagick %.3f' % (ours, raw, pq, im))
print('lone stitches:   picconv %.2f %%  --clean 0 %.2f %%  pngquant %.2f %%  ImageMagick %.2f %%' % (lone, raw_lone, pq_lone, im_lone))
print('picconv / pngquant, mean CIEDE2000:  %.3f  (target <= 1; worst photo %.3f)'
      % (ours / pq, max(float(r[1]) / float(r[9]) for r in rows)))
print('picconv / pngquant, lone stitches:   %.3f  (target <= 0.6; worst photo %.3f)'
      % (lone / pq_lone, max(float(r[2]) / max(float(r[10]), 1e-9) for r in rows)))
print('dithered, mean CIEDE2000:    picconv %.3f  pngquant %.3f  ImageMagick %.3f' % tuple(mean(c) for c in (17, 21, 25)))
print('dithered, lone stitches:     picconv %.2f %%  pngquant %.2f %%  ImageMagick %.2f %%' % tuple(mean(c) for c in (18, 22, 26)))
fb, pqb, imb = (mean(c) for c in (19, 23, 27))
ff, pqf, imf = (sum(int(r[c]) for r in rows) for c in (20, 24, 28))
print('dithered, from a step back:  picconv %.3f  pngquant %.3f  ImageMagick %.3f  (target: picconv <= pngquant)' % (fb, pqb, imb))
print('dithered, squares 25 off:    picconv %d  pngquant %d  ImageMagick %d  (target: picconv <= pngquant)' % (ff, pqf, imf))
PY

# The astronaut's eyes and mouth at 80 squares across (columns and rows from
# the top left): how near their squares keep to the photo's.
face() { "$MEASURE" score astronaut-avg.png "$1" "$2" "$3" "$4" "$5" | cut -d' ' -f1; }
echo "astronaut, mean CIEDE2000: eyes $(face astronaut.pat 29 14 41 16), mouth $(face astronaut.pat 32 20 40 22)," \
    "whole photo $("$MEASURE" score astronaut-avg.png astronaut.pat | cut -d' ' -f1)"

echo
echo "Making a 6000 x 4000 JPEG ..."
"$CONVERT" -seed 5 -size 1500x1000 plasma:fractal -resize 6000x4000 -attenuate 0.2 +noise Gaussian \
    -quality 90 big.jpg
hyperfine -N --warmup 2 --runs "${RUNS:-10}" --export-json times.json \
    "$PICCONV -w 200 big.jpg big.pat" \
    "$PICCONV -w 200 --clean 0 big.jpg big.pat" \
    "$CONVERT big.jpg -resize 200x -dither None -colors 16 big.png" >/dev/null
/usr/bin/python3 - <<'PY'
import json
ours, raw, im = (r["median"] for r in json.load(open("times.json"))["results"])
print("24-megapixel JPEG to 200 across, picconv / convert:  %.3f  (target <= 0.5; medians %.0f ms and %.0f ms)"
      % (ours / im, ours * 1000, im * 1000))
print("the clean-up's share of picconv's run:  %.1f %%  (target <= 20 %%; %.0f ms against %.0f ms with --clean 0)"
      % (100 * (ours - raw) / ours, ours * 1000, raw * 1000))
PY
/usr/bin/time -f '%M' -o memory "$PICCONV" -w 200 big.jpg big.pat
echo "picconv peak memory: $(($(cat memory) / 1024)) MB  (target <= 64 MB)"

echo "Making a 4000 x 3000 HEIC and WebP ..."
"$CONVERT" big.jpg -resize 4000x3000! -quality 95 phone.png
heif-enc -q 80 phone.png -o phone.heic >/dev/null
cwebp -quiet -q 80 phone.png -o phone.webp
hyperfine -N --warmup 1 --runs "${RUNS:-10}" --export-json phone.json \
    "$PICCONV -w 200 phone.heic phone.pat" "heif-convert phone.heic phone.y4m" \
    "$PICCONV -w 200 phone.webp phone.pat" "dwebp -quiet phone.webp -ppm -o phone.ppm" >/dev/null
/usr/bin/python3 - <<'PY'
import json
heic, heif_convert, webp, dwebp = (r["median"] for r in json.load(open("phone.json"))["results"])
print("12-megapixel HEIC, picconv / heif-convert:  %.3f  (medians %.0f ms and %.0f ms)" % (heic / heif_convert, heic * 1000, heif_convert * 1000))
print("12-megapixel WebP, picconv / dwebp:         %.3f  (medians %.0f ms and %.0f ms)" % (webp / dwebp, webp * 1000, dwebp * 1000))
PY
