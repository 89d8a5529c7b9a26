#!/bin/sh
# The install of `make install` (scripts/install-tree) into a DESTDIR, the
# installed tree checked, then `make uninstall` takes every installed file
# away again, and the directories the install made with them; once for
# /usr/local, once for a home directory whose path has a blank.
#   install_tree.sh BUILD_DIR SOURCE_DIR PROGRAM...
build=$1
source=$2
shift 2
. "$(dirname "$0")/tree_check.sh"
failures=0
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT

for prefix in /usr/local "/home/ann smith/.local"; do
    "$source/scripts/install-tree" install "$build" "$destdir" "$prefix" >/dev/null || {
        echo "FAIL: install into $prefix" >&2
        exit 1
    }
    check_tree "$destdir$prefix" "$source" "$@"
    entry="$destdir$prefix/share/applications/org.morva.Morva.desktop"
    case $prefix in
        /usr/local) exec_line='Exec=morva %f' try_line='TryExec=morva' ;;
        *) exec_line="Exec=\"$prefix/bin/morva\" %f" try_line="TryExec=$prefix/bin/morva" ;;
    esac
    grep -qxF "$exec_line" "$entry" || fail "the menu entry of $prefix has no line $exec_line"
    grep -qxF "$try_line" "$entry" || fail "the menu entry of $prefix has no line $try_line"

    make -s -C "$source" uninstall INSTALL_DIR="$build" DESTDIR="$destdir" PREFIX="$prefix" ||
        fail "make uninstall"
    left=$(find "$destdir" -mindepth 1 \( -type f -o -type d -empty \))
    [ -z "$left" ] || fail "left after make uninstall of $prefix: $left"
    rm -rf "${destdir:?}"/*
done

# A directory that held something before the install stays.
mkdir -p "$destdir/usr/local/share/applications"
touch "$destdir/usr/local/share/applications/other.desktop"
"$source/scripts/install-tree" install "$build" "$destdir" /usr/local >/dev/null
make -s -C "$source" uninstall INSTALL_DIR="$build" DESTDIR="$destdir" PREFIX=/usr/local
[ "$(find "$destdir" -mindepth 1 | sort | tr '\n' ' ')" = "$destdir/usr $destdir/usr/local $destdir/usr/local/share $destdir/usr/local/share/applications $destdir/usr/local/share/applications/other.desktop " ] ||
    fail "the uninstall took away more or less than its own: $(find "$destdir" -mindepth 1)"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree checked: $# programs"
