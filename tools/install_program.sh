#!/usr/bin/env bash
# Puts the built program into a folder of the user's, where it keeps their
# parameter files, pictures and configuration: the program and its help
# texts (replaced: they are the program's own), the example parameter files
# only where no file of that name is there (the user may have changed them),
# and the modules that the programs load when needed (the window, films).
# Deletes nothing. With a LAUNCHER path, also writes a command there that
# starts the program by its full path, so that it changes into its folder,
# and beside it one for the companion program kosmodyn-batch (which works
# in the folder it is started in).
#
# Usage: install_program.sh BUILT_RUN_FOLDER DATA_FOLDER DESTINATION [LAUNCHER]
set -euo pipefail

built=${1:?built run folder} data=${2:?data folder} dest=${3:?destination} launcher=${4:-}
[ -x "$built/kosmodyn" ] || { echo "no program in $built: build it first" >&2; exit 1; }

mkdir -p "$dest"
install -m 755 "$built/kosmodyn" "$dest/kosmodyn"
programs=kosmodyn
if [ -x "$built/kosmodyn-batch" ]; then
  install -m 755 "$built/kosmodyn-batch" "$dest/kosmodyn-batch"
  programs="kosmodyn kosmodyn-batch"
fi
# The modules loaded on demand (the window, films) beside the programs.
for module in "$built"/kosmodyn-*.so; do
  if [ -f "$module" ]; then install -m 755 "$module" "$dest/$(basename "$module")"; fi
done
for file in "$data"/*; do
  name=$(basename "$file")
  case "$name" in
    *.SIM) [ -e "$dest/$name" ] || install -m 644 "$file" "$dest/$name" ;;
    *) install -m 644 "$file" "$dest/$name" ;;
  esac
done

if [ -n "$launcher" ]; then
  mkdir -p "$(dirname "$launcher")"
  for name in $programs; do
    program=$(cd "$dest" && pwd)/$name
    command=$launcher
    [ "$name" = kosmodyn ] || command=$(dirname "$launcher")/$name
    # The path in single quotes, each quote of it closed, escaped and reopened.
    quoted="'${program//\'/\'\\\'\'}'"
    printf '#!/bin/sh\nexec %s "$@"\n' "$quoted" >"$command.new"
    chmod 755 "$command.new"
    mv -f "$command.new" "$command"
  done
fi
echo "Kosmodyn is in $dest${launcher:+; start it with $launcher}"
