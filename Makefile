# Two entry points: `make play` plays the game, `make test` runs every test.
# Both install what they need first, so they work on a fresh machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: deps configure build play test test-unit test-asan test-window bench fuzz screenshots install package clean

deps:
	bash scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

play: build
	$(BUILD)/bin/parkade

test: deps
	bash scripts/test.sh

bench: build
	bash scripts/bench.sh

# Every libFuzzer target for FUZZ_SECONDS each (clang, in build-fuzz).
FUZZ_SECONDS ?= 60
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# A picture of every screen and level in build/screenshots/ (under Xvfb).
screenshots: build
	bash scripts/screenshots.sh

# Installs the game under PREFIX (default /usr/local; DESTDIR works too).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A .deb of the same tree in $(BUILD)/package/.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
