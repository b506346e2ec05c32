# A thin front for CMake. PRESET=sanitize builds and tests with ASan and UBSan.
PRESET ?= release
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD = build/$(PRESET)
SOURCES = $(shell find $(wildcard src tools tests bench fuzz) -name '*.cpp' -o -name '*.h')

.PHONY: all packages run install test test-threads fuzz format check-format clean

all: packages
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)
	cmake --build $(BUILD) -j $(JOBS)

packages:
	@tools/install-packages packages.txt

run: all
	$(BUILD)/VelquorinPlayer $(if $(APPLET),"$(APPLET)") $(OPTIONS)

install: all
	cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

test: all
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure $(if $(TESTS),-R '$(TESTS)')

# The audio threads under ThreadSanitizer. Builds only what their tests need.
test-threads: packages
	@test -f build/threads/build.ninja || cmake --preset threads
	cmake --build build/threads -j $(JOBS) --target audio_threads
	TSAN_OPTIONS=halt_on_error=1 timeout 300 build/threads/audio_threads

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
