# Two commands set everything up on a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_GAME_BUILD ?= build-asan-game
SOAK_MINUTES ?= 20

.PHONY: all setup configure build run test test-asan bench clean fuzz fuzz-build test-asan-game soak web serve-web

all: build

setup:
	@bash scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/oakstone $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) fuzz FUZZ_SECONDS=30

# Pure-logic suites under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DOAK_SANITIZE=ON -DOAK_WITH_DEVICES=OFF -DOAK_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L logic

# libFuzzer targets (clang, address and undefined sanitizers), FUZZ_SECONDS each, in parallel.
fuzz-build: setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DOAK_FUZZ=ON -DOAK_WITH_DEVICES=OFF -DOAK_BUILD_TESTS=OFF -DOAK_BUILD_BENCH=OFF -DOAK_FUZZ_SECONDS=$(FUZZ_SECONDS)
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
	cmake -S . -B $(ASAN_GAME_BUILD) -G Ninja -DOAK_SANITIZE=ON -DOAK_BUILD_BENCH=OFF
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
	cmake -S . -B $(ASAN_GAME_BUILD) -G Ninja -DOAK_SANITIZE=ON -DOAK_BUILD_BENCH=OFF
	cmake --build $(ASAN_GAME_BUILD) -j $(JOBS) --target oakstone
	bash tests/robust/soak_test.sh $(ASAN_GAME_BUILD)/src/app/oakstone $(SOAK_LEAK_MINUTES)

# The browser build: page, script, wasm and packed assets in $(WEB_BUILD)/.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: setup
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/emscripten.cmake >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) --target oakstone

serve-web: web
	python3 scripts/serve-web.py $(WEB_BUILD) $(WEB_PORT)

bench: build
	@for b in $$(find $(BUILD)/bench -name "bench_*" -type f -executable | sort); do echo "== $$b"; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(ASAN_GAME_BUILD) $(WEB_BUILD)
