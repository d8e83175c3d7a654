# The two commands of the README: `make run` and `make test`.
# Both install what is missing (Debian packages), build, and then run.
# `make check` is the developer's loop: the unit and end-to-end tests alone.
# The program runs from RUN_DIR, the user's folder outside every build
# folder: no target deletes the files made there. `make install` puts it into
# PREFIX/share/kosmodyn, started by PREFIX/bin/kosmodyn.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10
RUN_DIR    ?= run
PREFIX     ?= $(HOME)/.local

BUILD_PACKAGES  = g++ cmake make ninja-build ccache pkg-config libsdl2-dev libx11-dev libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev libcli11-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libpagmo-dev libjpeg-dev
RUN_PACKAGES    = libsdl2-2.0-0 libx11-6 libgl1-mesa-dri libegl-mesa0
TEST_PACKAGES   = clang-14 libclang-rt-14-dev xvfb xauth xdotool x11-utils openbox imagemagick python3 python3-numpy python3-scipy parallel ffmpeg slurm-wlm munge
# The WebAssembly builds and their tests (npm only where Node.js came without it).
WEB_PACKAGES    = emscripten nodejs chromium $(if $(shell command -v npm),,npm)
# The profile of the page against the desktop (make web-profile).
PROFILE_PACKAGES = linux-perf
WEB_BUILD      ?= build-web
# Debian's emscripten finds its acorn module there when Node.js is not Debian's own.
EMSCRIPTEN_ENV  = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

# Ninja and ccache where present (deps installs both): a new build folder is
# made for Ninja, an existing one keeps its generator; ccache keys on paths
# below the source tree, so that two clones share their objects.
GENERATOR = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))
LAUNCHER  = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR ?= $(abspath .)
export CCACHE_NOHASHDIR ?= 1
# The tests' precompiled GoogleTest header is cached too.
export CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all deps deps-test deps-web build check run install web web-profile test test-web-deps test-asan test-fuzz bench clean

all: build

# Installs the missing packages with apt-get as root; otherwise prints the
# exact command and stops.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    (apt-get update -qq || true) && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Please run:"; echo "  sudo apt-get install $$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_PACKAGES) $(RUN_PACKAGES))

deps-test: deps
	$(call install_missing,$(TEST_PACKAGES))

deps-web:
	$(call install_missing,$(WEB_PACKAGES))

CONFIGURE = cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release >/dev/null
build: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# The unit and end-to-end tests of the normal build, by their ctest labels
# (the others: web, window, install, cluster, layers, fuzz), and only what they need
# built.
check: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target kd_check_programs
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L '^(unit|e2e)$$'

# The build's own run folder ($(BUILD)/run) is the tests' and goes with the
# build; files that a user made there before are copied over first.
run: build
	tools/keep_user_files.sh "$(BUILD)/run" data "$(RUN_DIR)"
	tools/install_program.sh "$(BUILD)/run" data "$(RUN_DIR)"
	cd "$(RUN_DIR)" && ./kosmodyn

install: build
	tools/install_program.sh "$(BUILD)/run" data "$(PREFIX)/share/kosmodyn" "$(PREFIX)/bin/kosmodyn"

# The page in build/web/ (served by any static server) and the headless
# program for Node.js in build/web-node/.
web: deps-web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(call GENERATOR,$(WEB_BUILD)) -DCMAKE_BUILD_TYPE=Release \
	  -DKD_WEB_OUTPUT=$(abspath $(BUILD)) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Where a run's time goes, the page (built with function names into
# $(BUILD)/profile/web) against the headless desktop: kernel, plot, the rest.
web-profile: build deps-web test-web-deps
	$(call install_missing,$(PROFILE_PACKAGES))
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD)-profile $(call GENERATOR,$(WEB_BUILD)-profile) -DCMAKE_BUILD_TYPE=Release \
	  -DKD_WEB_OUTPUT=$(abspath $(BUILD))/profile -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD)-profile -j $(JOBS) --target kosmodyn_page kosmodyn_web_page
	KD_WEB=$(abspath $(BUILD))/profile/web KD_DESKTOP=$(abspath $(BUILD))/run/kosmodyn node bench/web_profile.js

# The browser tests' Node.js packages (puppeteer-core), as the lock file has them.
test-web-deps:
	@cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }

test: deps-test deps-web build web test-web-deps
	cmake -S . -B $(BUILD) -DKD_WEB_TESTS=ON >/dev/null
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan test-fuzz

# The unit and end-to-end tests again under AddressSanitizer and UBSan, built
# with clang, whose UBSan also catches float-to-integer conversions beyond range.
# The same build makes the libFuzzer targets: its libraries carry the
# fuzzers' coverage of the program's own code.
ASAN_CONFIGURE = cmake -S . -B $(ASAN_BUILD) $(call GENERATOR,$(ASAN_BUILD)) $(LAUNCHER) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Release \
  -DKD_SANITIZE=ON -DKD_FUZZ=ON >/dev/null
test-asan:
	$(ASAN_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L '^(unit|e2e)$$'

# Each reader of outside input under libFuzzer for a few seconds.
test-fuzz:
	$(ASAN_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
	tools/run_fuzzers.sh $(ASAN_BUILD) $(FUZZ_SECONDS) $(JOBS)

bench: build web test-web-deps
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b; done
	KD_WEB=$(abspath $(BUILD))/web KD_DESKTOP=$(abspath $(BUILD))/run/kosmodyn node bench/web_bench.js
	/usr/bin/python3 tools/physics_reference.py $(BUILD)/run/kosmodyn-batch --jobs $(JOBS)

# Stops, deleting nothing, where a user's file in a build folder cannot be kept.
clean:
	for folder in $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD); do tools/keep_user_files.sh "$$folder/run" data "$(RUN_DIR)" || exit 1; done
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_BUILD)-profile
