# A thin front for CMake. PRESET=sanitize builds and tests with ASan and UBSan.
PRESET ?= release
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD = build/$(PRESET)
SOURCES = $(shell find $(wildcard src tools tests bench fuzz) -name '*.cpp' -o -name '*.h')

.PHONY: all packages run install test test-threads bench fuzz format check-format clean

all: packages
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)
	cmake --build $(BUILD) -j $(JOBS)

packages:
	@tools/install-packages packages.txt

# Without an APPLET, the tour. Without a display, on a virtual screen that leaves screenshots.
run: all
	@packaging/check-desktop
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    $(BUILD)/VelquorinPlayer "$(or $(APPLET),$(BUILD)/examples/tour.vqa)" $(OPTIONS); \
	else \
	    examples/play-headless $(BUILD)/VelquorinPlayer $(BUILD)/screenshots \
	        "$(or $(APPLET),$(BUILD)/examples/tour.vqa)" $(OPTIONS); \
	fi

install: all
	@mkdir -p "$(PREFIX)" 2>/dev/null; test -w "$(PREFIX)" || { \
	    echo "$(PREFIX) is not yours to write: sudo make install, or make install PREFIX=~/.local"; \
	    exit 1; }
	cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	@packaging/check-desktop

test: all
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure $(if $(TESTS),-R '$(TESTS)')

# The audio threads and the helpers of the warp transitions under ThreadSanitizer. Builds only what
# their tests need.
test-threads: packages
	@test -f build/threads/build.ninja || cmake --preset threads
	cmake --build build/threads -j $(JOBS) --target audio_threads unit_kernels
	TSAN_OPTIONS=halt_on_error=1 timeout 300 build/threads/audio_threads
	TSAN_OPTIONS=halt_on_error=1 timeout 300 build/threads/tests/unit/unit_kernels --gtest_filter='Effects.*'

# The player beside CPython, node, the pixel library and a bare SDL window, under Xvfb when there is
# no display. PARTS picks some of bench/run's parts.
bench: all
	bench/run --build $(BUILD) $(PARTS)

# The fuzz targets, with clang and libFuzzer, each run for FUZZ_SECONDS; TARGETS picks some of them,
# and a FUZZ_SEED other than 0 repeats a round.
FUZZ_SECONDS ?= 10
FUZZ_SEED ?= 0
fuzz: packages
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	fuzz/run -t $(FUZZ_SECONDS) -s $(FUZZ_SEED) $(TARGETS)

format: packages
	@clang-format -i $(SOURCES)

check-format: packages
	@clang-format --dry-run --Werror $(SOURCES)
	@tools/check-includes

clean:
	rm -rf build
