#!/usr/bin/env bash
# The layers hold: no upward include in the sources, the include folders of
# each library refuse the higher layers, the engine keeps no state and knows
# nothing of SDL, only the browser backend knows emscripten, kosmodyn-batch
# takes only the engine and the platform's files and PNG writer, each layer
# keeps at most its count of mutable objects (the platform one), and the
# interface kit and the program keep at most three mutable external variables
# between them.
# Usage: layers_test.sh SOURCE_DIR BUILD_DIR CXX
set -u
src=$1/src build=$2 cxx=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Which layers each layer may include (its own first).
declare -A allowed=(
  [raster]="raster"
  [platform]="platform raster"
  [engine]="engine raster"
  [ui]="ui platform raster"
  [app]="app engine ui platform raster"
)
layers="raster platform engine ui app"

# 1. No source includes a layer it may not see.
for layer in $layers; do
  for other in $layers; do
    case " ${allowed[$layer]} " in *" $other "*) continue ;; esac
    hits=$(grep -rnE "#\s*include\s+\"$other/" "$src/$layer" 2>/dev/null)
    [ -z "$hits" ] || fail "$layer includes $other:"$'\n'"$hits"
  done
done

# 2. The include folder of each library finds its own layers and no others.
probe() {  # probe LAYER HEADER: compiles an include of HEADER with LAYER's folder
  printf '#include "%s"\n' "$2" | "$cxx" -std=c++20 -fsyntax-only -I "$build/layers/$1" -x c++ - 2>/dev/null
}
declare -A sample=(
  [raster]="raster/frame.h" [platform]="platform/graphics.h" [engine]="engine/simulation.h"
  [ui]="ui/screen.h" [app]="app/session.h"
)
for layer in $layers; do
  for other in $layers; do
    case " ${allowed[$layer]} " in
      *" $other "*) probe "$layer" "${sample[$other]}" || fail "$layer cannot include ${sample[$other]}" ;;
      *) probe "$layer" "${sample[$other]}" && fail "$layer can include ${sample[$other]}" ;;
    esac
  done
done

# 2b. The companion program runs on the engine: of the platform it takes
# only the safe reading and writing of files and the PNG writer, never the console, screen,
# keys or a backend; never the interface kit or the menus. Its executable
# holds no SDL and no code of the kit or the menus.
platform_files='platform/(replacing_file|regular_file|png_writer|loadable_module)\.h'
hits=$(grep -rnE '#\s*include\s+"(ui|app)/' "$src/batch" 2>/dev/null)
[ -z "$hits" ] || fail "batch includes the kit or the menus:"$'\n'"$hits"
hits=$(grep -rnE '#\s*include\s+"platform/' "$src/batch" 2>/dev/null | grep -vE "\"$platform_files\"")
[ -z "$hits" ] || fail "batch includes more of the platform than its files:"$'\n'"$hits"
for other in ui app; do
  probe batch "${sample[$other]}" && fail "batch can include ${sample[$other]}"
done
probe batch "${sample[engine]}" || fail "batch cannot include ${sample[engine]}"
batch_program=$build/run/kosmodyn-batch
# The link line, as either generator keeps it.
batch_link=$build/layers/batch_link.txt
if [ -f "$build/build.ninja" ]; then
  ninja -C "$build" -t commands kosmodyn-batch 2>/dev/null | tail -n 1 >"$batch_link"
else
  cp "$build/CMakeFiles/kosmodyn-batch.dir/link.txt" "$batch_link" 2>/dev/null
fi
if [ -f "$batch_program" ] && [ -s "$batch_link" ]; then
  upper=$(grep -oE 'libkosmodyn_(ui|app|sdl)[^ ]*|[^ ]*SDL2[^ ]*' "$batch_link")
  [ -z "$upper" ] || fail "kosmodyn-batch links the kit, the menus or the window:"$'\n'"$upper"
  sdl=$( (nm -u "$batch_program"; ldd "$batch_program" 2>/dev/null) | grep -i 'sdl')
  [ -z "$sdl" ] || fail "kosmodyn-batch refers to SDL:"$'\n'"$sdl"
  # FFmpeg comes with the film module, loaded by a film alone.
  ffmpeg=$(ldd "$batch_program" 2>/dev/null | grep -E 'lib(av|sw)[a-z]*\.so')
  [ -z "$ffmpeg" ] || fail "kosmodyn-batch loads FFmpeg at its start:"$'\n'"$ffmpeg"
  # pagmo2 (with TBB and Boost) comes with the fit module, loaded by a fit alone.
  pagmo=$(ldd "$batch_program" 2>/dev/null | grep -E 'lib(pagmo|tbb|boost)[a-z_]*\.so')
  [ -z "$pagmo" ] || fail "kosmodyn-batch loads pagmo at its start:"$'\n'"$pagmo"
  # Functions of the platform's other parts (console, screen, backends) that
  # made it in. A saved file is offered to the current backend (the browser's
  # keeps it), so the registry of backends comes with the files: with none
  # chosen it is the quiet one, which keeps nothing and shows nothing.
  others=$(ar t "$build/libkosmodyn_platform.a" | grep -vE '^(replacing_file|regular_file|png_writer|loadable_module|backend)\.cpp\.o$')
  objects=$(mktemp -d)
  (cd "$objects" && ar x "$build/libkosmodyn_platform.a" $others &&
    nm --defined-only -g $others 2>/dev/null | awk '$2 == "T" {print $3}' | sort -u) >"$build/layers/platform_other.sym"
  rm -rf "$objects"
  nm --defined-only "$batch_program" | awk '{print $3}' | sort -u >"$build/layers/batch_program.sym"
  used=$(comm -12 "$build/layers/platform_other.sym" "$build/layers/batch_program.sym" | c++filt | head -5)
  [ -z "$used" ] || fail "kosmodyn-batch uses more of the platform than its files:"$'\n'"$used"
else
  fail "no $batch_program"
fi

# 2c. The program loads SDL with its window module, only when a window opens.
program_exe=$build/run/kosmodyn
if [ -f "$program_exe" ]; then
  sdl=$(ldd "$program_exe" 2>/dev/null | grep -i 'libSDL')
  [ -z "$sdl" ] || fail "kosmodyn loads SDL at its start:"$'\n'"$sdl"
fi

# 3. Mutable variables are the symbols in writable data sections (.data and
# .bss, not the relocated constants of .data.rel.ro); guard variables of
# function-local statics and the compiler's own references do not count.
writable='$0 ~ /[ \t]\.(t?data|t?bss)(\.[^ \t]*)?[ \t]/ && $0 !~ /\.data\.rel\.ro/'
mutable_symbols() {  # the object files' symbols in writable data, one a line
  objdump -t "$@" 2>/dev/null | awk "$writable"' && $NF !~ /^\./ {print $NF}' |
    grep -vE '^(_ZGV|DW\.ref\.)' | sort -u
}
external_mutable_symbols() {
  objdump -t "$@" 2>/dev/null | awk "$writable"' && $2 == "g" {print $NF}' |
    grep -vE '^(_ZGV|DW\.ref\.)' | sort -u
}
# Each layer keeps at most so many mutable objects: raster and the engine
# none, the platform its one state (PlatformState, also for the window
# backend), the kit and the program what they keep today (the kit's state,
# the program's session, buffers reserved at start-up and a few constants
# made at start-up).
declare -A most_mutable=([raster]=0 [platform]=1 [engine]=0 [ui]=4 [app]=9)
declare -A archives=([platform]="platform sdl")
kept=
for layer in $layers; do
  files=()
  for name in ${archives[$layer]:-$layer}; do
    archive=$build/libkosmodyn_$name.a
    [ -f "$archive" ] && files+=("$archive")
  done
  [ -f "$build/libkosmodyn_$layer.a" ] || fail "no $build/libkosmodyn_$layer.a"
  state=$(mutable_symbols "${files[@]}")
  count=$(printf '%s' "$state" | grep -c . || true)
  [ "$count" -le "${most_mutable[$layer]}" ] ||
    fail "the $layer layer keeps $count mutable objects (at most ${most_mutable[$layer]}):"$'\n'"$(echo "$state" | c++filt)"
  kept+=" $layer $count,"
done
engine=$build/libkosmodyn_engine.a
sdl=$(nm -u "$engine" | grep -i 'sdl')
[ -z "$sdl" ] || fail "the engine refers to SDL:"$'\n'"$sdl"

# 4. Only the browser backend (and the entry point that registers it) knows
# emscripten; the engine and the kit build the same for every platform.
web=$(grep -rliE 'emscripten' "$src" --include='*.cpp' --include='*.h' | grep -vE "^$src/(platform/web/|web_main\.cpp$)")
[ -z "$web" ] || fail "outside the browser backend, these know emscripten:"$'\n'"$web"

program=$(external_mutable_symbols "$build/libkosmodyn_ui.a" "$build/libkosmodyn_app.a")
count=$(printf '%s' "$program" | grep -c . || true)
if [ "$count" -gt 3 ]; then
  fail "the kit and the program define $count mutable external variables (at most 3):"$'\n'"$(echo "$program" | c++filt)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "layers hold; mutable objects:${kept%,}; the kit's and the program's external ones: $(echo "$program" | c++filt | tr '\n' ' ')"
