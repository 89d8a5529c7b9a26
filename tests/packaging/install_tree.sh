#!/bin/sh
# `make install` into a DESTDIR, the installed tree checked, then
# `make uninstall` takes every installed file away again.
#   install_tree.sh BUILD_DIR SOURCE_DIR PROGRAM...
build=$1
source=$2
shift 2
. "$(dirname "$0")/tree_check.sh"
failures=0
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
prefix=/usr/local

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null || {
    echo "FAIL: cmake --install" >&2
    exit 1
}
check_tree "$destdir$prefix" "$source" "$@"

# The uninstall of the README, on the manifest of this install.
make -s -C "$source" uninstall RELEASE_DIR="$build" DESTDIR="$destdir" PREFIX="$prefix" ||
    fail "make uninstall"
left=$(find "$destdir" -type f)
[ -z "$left" ] || fail "left after make uninstall: $left"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree checked: $# programs"
