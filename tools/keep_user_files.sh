#!/usr/bin/env bash
# Copies the files a user made in an old run folder (parameter files,
# pictures, the configuration) into the run folder that replaces it, so that
# deleting the old one loses nothing. Files equal to the shipped examples, or
# to the file of that name in the new folder, need no copy. A file whose name
# is taken in the new folder by a different file stays where it is, and the
# script fails, naming it.
#
# Usage: keep_user_files.sh OLD_RUN_FOLDER DATA_FOLDER NEW_RUN_FOLDER
set -euo pipefail
shopt -s nullglob nocaseglob

old=${1:?old run folder} data=${2:?data folder} new=${3:?new run folder}
[ -d "$old" ] || exit 0

left=0
for file in "$old"/*.SIM "$old"/*.PCX "$old"/*.PNG "$old"/KOSMODYN.KNF; do
  [ -f "$file" ] || continue
  name=$(basename "$file")
  if [ -f "$data/$name" ] && cmp -s "$file" "$data/$name"; then continue; fi
  if [ -e "$new/$name" ]; then
    cmp -s "$file" "$new/$name" && continue
    echo "$file differs from $new/$name: left where it is" >&2
    left=1
    continue
  fi
  mkdir -p "$new"
  cp -p -n "$file" "$new/$name"
  echo "kept $name in $new"
done
exit $left
