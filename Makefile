# A thin front for CMake. PRESET=sanitize builds and tests with ASan and UBSan.
PRESET ?= release
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD = build/$(PRESET)
SOURCES = $(shell find $(wildcard src tools tests bench fuzz) -name '*.cpp' -o -name '*.h')

.PHONY: all packages run install test test-threads benchmarks bench fuzz format check-format clean

# $(call packages,SECTION...): installs what those sections of packages.txt list and this machine
# lacks.
packages = @tools/install-packages packages.txt $(1)

# $(call configure,PRESET,PARTS): sets up build/PRESET with those of the parts beyond the player,
# mkapplet and the examples (TESTS, BENCHMARKS) that PARTS names. A tree that is set up already
# keeps the parts that it has, and gains those that it lacks.
define configure
	@if [ ! -f build/$(1)/build.ninja ]; then \
	    cmake --preset $(1) $(foreach part,TESTS BENCHMARKS,-DVQ_$(part)=$(if $(filter $(part),$(2)),ON,OFF)); \
	else \
	    missing=; \
	    for part in $(2); do \
	        grep -qx "VQ_$$part:BOOL=ON" build/$(1)/CMakeCache.txt || missing="$$missing -DVQ_$$part=ON"; \
	    done; \
	    [ -z "$$missing" ] || cmake --preset $(1) $$missing; \
	fi
endef

# The player, mkapplet and the examples, and only what they need.
all:
	$(call packages,build play)
	$(call configure,$(PRESET))
	cmake --build $(BUILD) -j $(JOBS) --target VelquorinPlayer mkapplet examples

# Everything that any goal needs.
packages:
	$(call packages)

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

# Builds all that the tree is set up for, the tests among it, and runs the tests.
test:
	$(call packages,build play test)
	$(call configure,$(PRESET),TESTS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure $(if $(TESTS),-R '$(TESTS)')

# The audio threads and the helpers of the warp transitions under ThreadSanitizer. Builds only what
# their tests need.
test-threads:
	$(call packages,build test)
	$(call configure,threads,TESTS)
	cmake --build build/threads -j $(JOBS) --target audio_threads unit_kernels
	TSAN_OPTIONS=halt_on_error=1 timeout 300 build/threads/audio_threads
	TSAN_OPTIONS=halt_on_error=1 timeout 300 build/threads/tests/unit/unit_kernels --gtest_filter='Effects.*'

# The programs of `make bench`, built and not run.
benchmarks:
	$(call packages,build play bench)
	$(call configure,$(PRESET),BENCHMARKS)
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# The player beside CPython, node, the pixel library and a bare SDL window, under Xvfb when there is
# no display. PARTS picks some of bench/run's parts.
bench: benchmarks
	bench/run --build $(BUILD) $(PARTS)

# The fuzz targets, with clang and libFuzzer, each run for FUZZ_SECONDS; TARGETS picks some of them,
# and a FUZZ_SEED other than 0 repeats a round.
FUZZ_SECONDS ?= 10
FUZZ_SEED ?= 0
fuzz:
	$(call packages,build play fuzz)
	$(call configure,fuzz)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	fuzz/run -t $(FUZZ_SECONDS) -s $(FUZZ_SEED) $(TARGETS)

format:
	$(call packages,format)
	@clang-format -i $(SOURCES)

check-format:
	$(call packages,format)
	@clang-format --dry-run --Werror $(SOURCES)
	@tools/check-includes

clean:
	rm -rf build
