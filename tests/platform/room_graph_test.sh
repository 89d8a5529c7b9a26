#!/bin/sh
# scripts/room-graph on a build of two small objects: the view calling a
# command must be seen as a call upward (and a cycle with the command calling
# back), and the same objects calling downward only must pass, even beside a
# stale object calling upward that the build's compile_commands.json no
# longer names.
#   room_graph_test.sh ROOM_GRAPH COMPILER
set -u
graph=$1
compiler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compiles the source on standard input into an object of the room.
object() {
    mkdir -p "$work/$1/editor/CMakeFiles/morva_core.dir/$2"
    "$compiler" -x c++ -c - -o "$work/$1/editor/CMakeFiles/morva_core.dir/$2/$3.cpp.o"
}

echo 'void zoom(); void paint() {} void redraw() { zoom(); }' | object up view screen
echo 'void paint(); void zoom() { paint(); }' | object up commands view_commands
echo 'void paint() {}' | object down view screen
echo 'void paint(); void zoom() { paint(); }' | object down commands view_commands
echo 'void zoom(); void moved() { zoom(); }' | object down view moved
printf '[{"directory": "%s", "command": "c++ -o %s -c screen.cpp", "file": "screen.cpp"},\n' \
    "$work/down" editor/CMakeFiles/morva_core.dir/view/screen.cpp.o >"$work/down/compile_commands.json"
printf ' {"directory": "%s", "command": "c++ -o %s -c view_commands.cpp", "file": "view_commands.cpp"}]\n' \
    "$work/down" editor/CMakeFiles/morva_core.dir/commands/view_commands.cpp.o >>"$work/down/compile_commands.json"

out=$("$graph" --check "$work/up" 2>&1) && { echo "FAIL: a call upward passed"; echo "$out"; exit 1; }
echo "$out" | grep -q "UPWARD view -> commands:" || { echo "FAIL: no upward call named"; echo "$out"; exit 1; }
echo "$out" | grep -q "      zoom()" || { echo "FAIL: the symbol is not named"; echo "$out"; exit 1; }
echo "$out" | grep -q "CYCLE view <-> commands" || { echo "FAIL: no cycle named"; echo "$out"; exit 1; }

out=$("$graph" "$work/down" 2>&1)
echo "$out" | grep -q "commands  -> view (1)" || { echo "FAIL: the call down is not shown"; echo "$out"; exit 1; }
echo "$out" | sed -n '/^Calls/,/^Includes/p' | grep -q "every call runs downward; no cycle" ||
    { echo "FAIL: a call down, or a stale object, is taken for one upward"; echo "$out"; exit 1; }
echo "room-graph sees calls up and down"
