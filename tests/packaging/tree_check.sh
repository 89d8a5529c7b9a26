# Checks an installed tree: sourced by the packaging tests, which set
# `failures` to 0 first and read it afterwards.
#   check_tree ROOT SOURCE PROGRAM...   ROOT is the prefix as installed

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The width and height of a PNG picture, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

check_file() {
    [ -f "$1" ] && [ -s "$1" ] || fail "missing: $1"
}

check_man_page() {
    page=$1
    if ! gzip -t "$page" 2>/dev/null; then
        fail "not gzip-compressed: $page"
        return
    fi
    if ! command -v man >/dev/null 2>&1; then
        return
    fi
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
    text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
        printf '%s\n' "$text" | grep -qx "$section" || fail "$page has no section $section"
    done
}

# -h, --help and --version end with 0; the version is the build's; -h and
# --help print the same (picconv and chartscale keep their -h texts); the
# editor's help names its environment and its manual.
check_help_and_version() {  # PROGRAM SOURCE
    name=$(basename "$1")
    version=$(sed -n 's/^project(morva VERSION \([^ ]*\).*/\1/p' "$2/CMakeLists.txt")
    for option in -h --help --version; do
        "$1" $option >/dev/null 2>&1 || fail "$name $option did not end with 0"
    done
    [ "$("$1" -h 2>&1)" = "$("$1" --help 2>&1)" ] || fail "$name: -h and --help differ"
    shown=$("$1" --version 2>/dev/null)
    [ "$shown" = "$name (morva) $version" ] || [ "$shown" = "morva $version" ] ||
        fail "$name --version says \"$shown\", not version $version"
    if [ "$name" = morva ]; then
        help=$("$1" --help)
        for word in MORVA_LPT1 XDG_STATE_HOME "man morva"; do
            printf '%s\n' "$help" | grep -q "$word" || fail "morva --help does not name $word"
        done
    fi
}

# The lookup of xdg-open (File::MimeInfo's mimetype) with the installed
# types beside the system's: a drawing and another program's pattern file
# both end in .pat and each is told by its content; XML whose root element
# is "chart" is a chart whatever its name.
check_file_types() {  # DATA_DIR holding the compiled mime/
    command -v mimetype >/dev/null 2>&1 || { fail "mimetype is not installed (scripts/install-deps)"; return; }
    files=$(mktemp -d)
    printf 'MV1.4' >"$files/rose.pat"
    head -c 584 /dev/zero >>"$files/rose.pat"
    # A pattern of another program: a big-endian header of 24 bytes and the
    # name, "GPAT" at offset 20, then 2 x 2 pixels of 3 bytes.
    printf '\000\000\000\040\000\000\000\001\000\000\000\002\000\000\000\002\000\000\000\003GPATStripes\000' >"$files/stripes.pat"
    head -c 12 /dev/zero >>"$files/stripes.pat"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<chart>\n<properties oxsversion="1.0"/>\n</chart>\n' >"$files/chart.xml"
    cp "$files/chart.xml" "$files/chart.oxs"
    for expected in rose.pat:application/x-morva-drawing stripes.pat:image/x-gimp-pat \
        chart.xml:application/x-oxs+xml chart.oxs:application/x-oxs+xml; do
        file=${expected%%:*}
        type=${expected#*:}
        seen=$(XDG_DATA_HOME="$1" XDG_DATA_DIRS=/usr/share mimetype -b "$files/$file" 2>/dev/null)
        [ "$seen" = "$type" ] || fail "mimetype takes $file for ${seen:-nothing}, not $type"
    done
    rm -rf "$files"
}

check_tree() {
    root=$1
    source=$2
    shift 2
    share=$root/share
    id=org.morva.Morva

    for program in "$@"; do
        [ -x "$root/bin/$program" ] || fail "missing program: bin/$program"
        check_file "$share/man/man1/$program.1.gz"
        [ -f "$share/man/man1/$program.1.gz" ] && check_man_page "$share/man/man1/$program.1.gz"
        [ -x "$root/bin/$program" ] && check_help_and_version "$root/bin/$program" "$source"
    done
    for page in "$share"/man/man1/*; do
        case $page in
            *.1.gz) ;;
            *) fail "a manual page installed uncompressed: $page (packaging/CMakeLists.txt installs each program's NAME.1 compressed: drop the program's own install rule for it)" ;;
        esac
    done

    check_file "$share/doc/morva/copyright"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$share/doc/morva/copyright" 2>/dev/null || fail "the copyright file is not machine-readable"
    check_file "$share/doc/morva/changelog.gz"
    for table in "$source"/data/*.csv; do
        [ -e "$table" ] || continue
        cmp -s "$table" "$share/morva/$(basename "$table")" || fail "thread table not installed: $table"
    done

    desktop=$share/applications/$id.desktop
    metainfo=$share/metainfo/$id.metainfo.xml
    mime=$share/mime/packages/morva.xml
    check_file "$desktop"
    check_file "$metainfo"
    check_file "$mime"
    grep -qxE 'Exec=(morva|"?/.*/bin/morva"?) %f' "$desktop" || fail "the menu entry does not start morva with the file"
    grep -qxE 'TryExec=(morva|/.*/bin/morva)' "$desktop" || fail "the menu entry has no TryExec"
    grep -qx 'StartupNotify=true' "$desktop" || fail "the menu entry has no StartupNotify"
    grep -qx 'MimeType=application/x-morva-drawing;application/x-oxs+xml;' "$desktop" || fail "the menu entry lacks the drawing's or the chart's file type"
    check_file "$share/icons/hicolor/scalable/apps/$id.svg"
    for size in 16 32 48 128 256; do
        icon=$share/icons/hicolor/${size}x$size/apps/$id.png
        check_file "$icon"
        [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x$size" ] ||
            fail "$icon is not $size x $size pixels"
    done
    # 16 and 32 are drawn for their size: a grid line before each of the 8
    # squares (2 and 4 pixels a square), in the lines' greys, across a row
    # of squares' colours.
    for size in 16 32; do
        icon=$share/icons/hicolor/${size}x$size/apps/$id.png
        [ -f "$icon" ] || continue
        step=$((size / 8))
        for k in 0 1 2 3 4 5 6 7; do
            seen=$(convert "$icon" -format "%[hex:p{$((k * step)),$((3 * step + 1))}]" info: 2>/dev/null)
            case $seen in
                B0B0C0* | 303040*) ;;
                *) fail "the $size-pixel icon has no grid line before square $k (${seen:-nothing})" ;;
            esac
        done
    done

    if command -v desktop-file-validate >/dev/null 2>&1; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
    fi
    if command -v appstreamcli >/dev/null 2>&1; then
        appstreamcli validate --no-net "$metainfo" >/dev/null ||
            { appstreamcli validate --no-net "$metainfo"; fail "appstreamcli refuses $metainfo"; }
    fi
    if command -v update-mime-database >/dev/null 2>&1; then
        # The type compiled on a copy: its glob and its magic, the tag at offset 0.
        data=$(mktemp -d)
        copy=$data/mime
        mkdir -p "$copy/packages"
        cp "$mime" "$copy/packages/"
        update-mime-database "$copy" >/dev/null 2>&1 || fail "update-mime-database refuses $mime"
        grep -qx '50:application/x-morva-drawing:\*\.pat' "$copy/globs2" ||
            fail "the drawing type has no *.pat glob"
        grep -qx '50:application/x-oxs+xml:\*\.oxs' "$copy/globs2" ||
            fail "the chart type has no *.oxs glob"
        grep -qx ' chart application/x-oxs+xml' "$copy/XMLnamespaces" ||
            fail "the chart type is not told by its root element"
        # The magic file lists each rule as ">OFFSET=" then the value's length in two bytes.
        LC_ALL=C grep -qa "application/x-morva-drawing" "$copy/magic" &&
            LC_ALL=C tr -d '\000\003' < "$copy/magic" | LC_ALL=C grep -qa '^>0=MV1$' ||
            fail "the drawing type does not look for MV1 at offset 0"
        check_file_types "$data"
        rm -rf "$data"
    fi
}
