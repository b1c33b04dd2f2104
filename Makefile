# Two commands set everything up on a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_GAME_BUILD ?= build-asan-game
SOAK_MINUTES ?= 20
PREFIX ?= /usr/local

.PHONY: all setup configure build run install test test-asan test-tsan bench clean fuzz fuzz-build test-asan-game soak \
  arm64 format format-check tidy web web-setup serve-web test-web

all: build

setup:
	@bash scripts/setup

# The configurations are the presets of CMakePresets.json; BUILD and the other folder
# variables only move where they are built.
$(BUILD)/build.ninja:
	cmake --preset default -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/oakstone $(ARGS)

# The game, the world tool, the assets, a desktop entry and the icon under PREFIX.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# `make test` runs the browser's checks too (its build, the page in headless Chromium, the
# world tool as wasm), so it installs the browser's tools first; WEB_TESTS=OFF leaves them out
# (and their set-up) for a quicker run of the rest, `make test-web` runs them alone.
WEB_TESTS ?= ON
test: configure
	@if [ "$(WEB_TESTS)" = ON ]; then bash scripts/setup --web; fi
	cmake -B $(BUILD) -DOAK_WEB_TESTS=$(WEB_TESTS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) fuzz FUZZ_SECONDS=30

# Pure-logic suites under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	cmake --preset sanitizer -B $(ASAN_BUILD) $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L logic

# The suites that run work on worker threads (the job system, terrain and meshes, the chunk manager, the
# inline and threaded game sessions, sound decoded for the audio manager and the OpenAL device) under
# ThreadSanitizer.
TSAN_TESTS ?= ^(JobSystem|ChunkDataManager|ChunkManager|ChunkBuild|ThreadsAgree|ChunkLight|Workers/ClipPreload|AudioManagerTest.WithWorkers|AudioManagerTest.AMenuTrackDue|WaveDeviceTest.ClipsDecodedOnWorkers)
test-tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DOAK_TSAN=ON -DOAK_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R "$(TSAN_TESTS)"

# libFuzzer targets (clang, address and undefined sanitizers), FUZZ_SECONDS each, in parallel.
fuzz-build: setup
	cmake --preset fuzz -B $(FUZZ_BUILD) -DOAK_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	cd $(FUZZ_BUILD) && ctest -L fuzz -j $(JOBS) --output-on-failure
	@for log in $(FUZZ_BUILD)/fuzz/work/*/last-run.log; do \
	  echo "$$(basename $$(dirname $$log)): $$(sed -n 's/^stat::number_of_executed_units: *//p' $$log) executions"; done

# The whole game under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer:
# every unit and end-to-end test, then one scripted headless session that edits blocks. The
# tests that open a GL driver run without the leak check: the driver and the D-Bus library
# SDL loads keep allocations past exit, and the driver is unloaded before LeakSanitizer can
# name it, so no suppression can match them.
GL_DRIVER_TESTS ?= ^(gfx_gl|gfx_gles|e2e_sky|e2e_game_picture)
test-asan-game: setup
	cmake --preset sanitizer-game -B $(ASAN_GAME_BUILD) $(CMAKE_FLAGS)
	cmake --build $(ASAN_GAME_BUILD) -j $(JOBS)
	cd $(ASAN_GAME_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900 -E "$(GL_DRIVER_TESTS)"
	cd $(ASAN_GAME_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) --timeout 900 \
	  -R "$(GL_DRIVER_TESTS)"
	bash tests/robust/session_test.sh $(ASAN_GAME_BUILD)/src/app/oakstone 300 $(ASAN_GAME_BUILD)/tests/robust/change_log_check

# Flies through fresh terrain for SOAK_MINUTES of play and back (memory bound, chunk pool),
# then SOAK_LEAK_MINUTES in the sanitizer build, whose exit runs LeakSanitizer.
SOAK_LEAK_MINUTES ?= 5
soak: build
	bash tests/robust/soak_test.sh $(BUILD)/src/app/oakstone $(SOAK_MINUTES)
	cmake --preset sanitizer-game -B $(ASAN_GAME_BUILD) $(CMAKE_FLAGS)
	cmake --build $(ASAN_GAME_BUILD) -j $(JOBS) --target oakstone
	bash tests/robust/soak_test.sh $(ASAN_GAME_BUILD)/src/app/oakstone $(SOAK_LEAK_MINUTES)

# The browser build: page, script, wasm and packed assets in $(WEB_BUILD)/, the one-thread
# build and the one with threads (built in $(WEB_BUILD)-threads/).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# 127.0.0.1 keeps the game on this machine; WEB_HOST=0.0.0.0 serves it to the local network too.
WEB_HOST ?= 127.0.0.1
web-setup:
	@bash scripts/setup --web

web: web-setup
	bash scripts/build-web $(WEB_BUILD) $(JOBS)

serve-web: web
	python3 scripts/serve-web.py --host $(WEB_HOST) $(WEB_BUILD) $(WEB_PORT)

# The browser's checks: the page played in headless Chromium, and the world tool built as
# WebAssembly gives the native bytes; one browser build serves both.
test-web: web-setup
	cmake --preset default -B $(BUILD) -DOAK_WEB_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target oakstone-world picture_check
	cd $(BUILD) && ctest --output-on-failure -R '^(wasm_worlds_identical|web_)'

bench: build
	@for b in $$(find $(BUILD)/bench -name "bench_*" -type f -executable | sort); do echo "== $$b"; "$$b" || exit 1; done

# The pure-logic libraries and the world tool for 64-bit ARM (tests/cross compares its worlds).
ARM64_BUILD ?= build-arm64
arm64: setup
	cmake --preset arm64 -B $(ARM64_BUILD) $(CMAKE_FLAGS)
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target oakstone-world

# The house style (.clang-format) and the static checks (.clang-tidy) over our own sources.
CLANG_FORMAT ?= clang-format-14
RUN_CLANG_TIDY ?= run-clang-tidy-14
SOURCES = $(shell git ls-files '*.cpp' '*.h' '*.c')
format: setup
	$(CLANG_FORMAT) -i $(SOURCES)

format-check: setup
	@$(CLANG_FORMAT) --dry-run -Werror $(SOURCES)

# clang-tidy reads the compile commands of a configured (not built) tree without the
# precompiled headers, which only gcc can read, and without the batched units, so that each
# command names one of our files.
TIDY_BUILD ?= build-tidy
tidy: setup
	cmake --preset default -B $(TIDY_BUILD) -DOAK_CLI11_PCH=OFF -DOAK_PCH=OFF -DOAK_UNITY_BUILD=OFF $(CMAKE_FLAGS) >/dev/null
	$(RUN_CLANG_TIDY) -p $(TIDY_BUILD) -j $(JOBS) -quiet '$(CURDIR)/(src|tests|tools|bench|fuzz)/'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(ASAN_GAME_BUILD) $(ARM64_BUILD) $(TIDY_BUILD) $(WEB_BUILD)
