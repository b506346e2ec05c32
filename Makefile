# A thin front for CMake. PRESET=sanitize builds and tests with ASan and UBSan.
PRESET ?= release
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD = build/$(PRESET)
SOURCES = $(shell find $(wildcard src tools tests bench fuzz) -name '*.cpp' -o -name '*.h')

.PHONY: all packages run install test test-threads bench format check-format clean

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

# The player beside CPython, node, the pixel library and a bare SDL window, under Xvfb when there is
# no display. PARTS picks some of bench/run's parts.
bench: all
	bench/run --build $(BUILD) $(PARTS)

format: packages
	@clang-format -i $(SOURCES)

check-format: packages
	@clang-format --dry-run --Werror $(SOURCES)
	@tools/check-includes

clean:
	rm -rf build
