#!/usr/bin/env bash
# `make install` and `make run` put the program into the user's folder and
# `make clean` keeps the user's files: the install runs from anywhere through
# its launcher (a prefix with a blank and a quote), kosmodyn-batch too, a
# second install keeps the user's examples and files, and files made in an
# old run folder are copied over, or kept where they are when the new folder
# has another of that name.
#
# Usage: bash install_test.sh SOURCE_DIR BUILT_RUN_FOLDER
set -u
source_dir=${1:?source folder} built=${2:?built run folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/kosmodyn-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
install_program() { bash "$source_dir/tools/install_program.sh" "$built" "$source_dir/data" "$@" >/dev/null; }

prefix="$work/my 'kd' prefix"
folder="$prefix/share/kosmodyn" launcher="$prefix/bin/kosmodyn"
install_program "$folder" "$launcher" || fail "the install failed"
for name in kosmodyn KOSMODYN.HEL KOSMODYN.EIN DEFAULT.SIM PROGRADE.SIM; do
  [ -f "$folder/$name" ] || fail "no $name installed"
done

# Started through the launcher from another folder, it finds its help texts
# (otherwise the start fails with status 1) and shows the main menu; the
# script runs out there (status 3).
mkdir "$work/elsewhere"
printf 'idle\nkey Space\nidle\ndump-text menu.txt\n' >"$work/elsewhere/menu.script"
(cd "$work/elsewhere" && KOSMODYN_PLATFORM=headless KOSMODYN_SCRIPT=menu.script timeout 60 "$launcher" >out.txt 2>&1)
status=$?
[ "$status" = 3 ] || { cat "$work/elsewhere/out.txt"; fail "the installed program ended with status $status"; }
grep -q "Quit" "$work/elsewhere/menu.txt" || fail "the installed program showed no main menu"

# The companion program beside it, started through its own launcher, works
# in the folder it is started in.
[ -x "$folder/kosmodyn-batch" ] || fail "no kosmodyn-batch installed"
(cd "$work/elsewhere" && "$prefix/bin/kosmodyn-batch" orbit -o HERE.SIM >/dev/null) ||
  fail "the installed kosmodyn-batch failed"
[ -f "$work/elsewhere/HERE.SIM" ] || fail "kosmodyn-batch wrote no HERE.SIM where it was started"
# Its film module, loaded from the install's folder.
(cd "$work/elsewhere" && "$prefix/bin/kosmodyn-batch" render HERE.SIM --set steps=10 --movie here.gif >/dev/null) ||
  fail "the installed kosmodyn-batch made no film"
for module in "$built"/kosmodyn-*.so; do
  [ -f "$folder/$(basename "$module")" ] || fail "no $(basename "$module") installed"
done

# Installed again: the program's texts are replaced, the user's files are not.
echo "changed by the user" >"$folder/PROGRADE.SIM"
echo "the user's own" >"$folder/MINE.SIM"
echo "old text" >"$folder/KOSMODYN.HEL"
install_program "$folder" "$launcher" || fail "the second install failed"
[ "$(cat "$folder/PROGRADE.SIM")" = "changed by the user" ] || fail "the install replaced a changed example"
[ -f "$folder/MINE.SIM" ] || fail "the install removed a user's file"
cmp -s "$folder/KOSMODYN.HEL" "$source_dir/data/KOSMODYN.HEL" || fail "the install kept an old help text"

# An old run folder: an example as shipped, the user's picture and
# configuration, and a parameter file whose name the new folder has taken.
keep() { bash "$source_dir/tools/keep_user_files.sh" "$work/old" "$source_dir/data" "$work/new" 2>"$work/keep.err"; }
mkdir "$work/old" "$work/new"
cp "$source_dir/data/MERGER.SIM" "$work/old/"
echo pcx >"$work/old/22061534.PCX"
echo png >"$work/old/22061534.PNG"
echo knf >"$work/old/KOSMODYN.KNF"
echo "old run" >"$work/old/RUN.SIM"
echo "new run" >"$work/new/RUN.SIM"
keep && fail "a file that could not be kept was not reported"
grep -q "RUN.SIM" "$work/keep.err" || fail "the report names no RUN.SIM: $(cat "$work/keep.err")"
for name in 22061534.PCX 22061534.PNG KOSMODYN.KNF; do
  cmp -s "$work/old/$name" "$work/new/$name" || fail "$name was not kept"
done
[ ! -e "$work/new/MERGER.SIM" ] || fail "a shipped example was copied as a user's file"
[ "$(cat "$work/new/RUN.SIM")" = "new run" ] || fail "a file of the new folder was replaced"
# Once the name is free (or the files equal) nothing is left behind.
cp "$work/old/RUN.SIM" "$work/new/RUN.SIM"
keep || fail "keeping failed with nothing left to keep: $(cat "$work/keep.err")"
echo PASS
