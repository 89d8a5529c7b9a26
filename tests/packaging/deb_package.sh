#!/bin/sh
# `make deb` in a clean clone of the source's last commit: the package lists
# its files, depends on the libraries the programs link, unpacks into a tree
# that passes the install checks, its programs run, and lintian finds no
# error in it.
#   deb_package.sh SOURCE_DIR PROGRAM...
source=$1
shift
. "$(dirname "$0")/tree_check.sh"
failures=0
for tool in git dpkg-deb dpkg-shlibdeps cpack; do
    command -v $tool >/dev/null 2>&1 || { echo "no $tool: the package is not built"; exit 77; }
done
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || { echo "no git checkout"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$source" "$work/clone" || { echo "FAIL: git clone" >&2; exit 1; }
if ! make -C "$work/clone" deb JOBS="${MORVA_DEB_JOBS:-4}" >"$work/make.log" 2>&1; then
    tail -40 "$work/make.log" >&2
    echo "FAIL: make deb" >&2
    exit 1
fi
deb=$(ls "$work"/clone/build/deb/morva_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: make deb made no package" >&2; exit 1; }

listing=$(dpkg-deb -c "$deb")
for program in "$@"; do
    printf '%s\n' "$listing" | grep -q " \./usr/bin/$program$" || fail "the package has no usr/bin/$program"
done
printf '%s\n' "$listing" | grep -q ' \./usr/share/doc/morva/copyright$' || fail "the package has no copyright file"
printf '%s\n' "$listing" | awk '$2 != "root/root"' | grep . && fail "files not owned by root"

version=$(dpkg-deb -f "$deb" Version)
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/morva/changelog.gz | gzip -dc |
    head -1 | grep -q "^morva ($version) " || fail "the changelog's last entry is not version $version"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libgif libpng libcairo2; do
    printf '%s\n' "$depends" | grep -q "$library" || fail "Depends has no $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" "$work/clone" "$@"

# `sudo make install` into a home directory after the user built the tree:
# the build runs as the tree's owner (nothing of root's is left in it), the
# menu entry names the program by its whole path, and `make uninstall`
# leaves nothing behind. Needs root, to act as another user.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    chmod 755 "$work"
    chown -R 4242:4242 "$work/clone"
    home=/home/ann/.local
    if make -C "$work/clone" install INSTALL_DIR=build/deb DESTDIR="$work/stage" PREFIX="$home" \
        >"$work/install.log" 2>&1; then
        owned=$(find "$work/clone" ! -uid 4242 | head -5)
        [ -z "$owned" ] || fail "files of root's in the user's tree after make install as root: $owned"
        check_tree "$work/stage$home" "$work/clone" "$@"
        grep -qx "Exec=$home/bin/morva %f" "$work/stage$home/share/applications/org.morva.Morva.desktop" ||
            fail "the home install's menu entry does not name $home/bin/morva"
        make -C "$work/clone" uninstall INSTALL_DIR=build/deb DESTDIR="$work/stage" PREFIX="$home" \
            >>"$work/install.log" 2>&1 || fail "make uninstall of the home install"
        left=$(find "$work/stage" -mindepth 1 | head -5)
        [ -z "$left" ] || fail "left after make uninstall of the home install: $left"
    else
        tail -20 "$work/install.log" >&2
        fail "make install into $home as root"
    fi
fi

if command -v lintian >/dev/null 2>&1; then
    lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
    grep '^[EW]:' "$work/lintian.log"
    grep -q '^E:' "$work/lintian.log" && fail "lintian finds errors in the package"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package checked: $(basename "$deb"), $# programs"
