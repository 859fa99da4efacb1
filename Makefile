# Quick start: `make run` builds knurl and inspects examples/; `make test` builds and runs every test.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 10
WIN_BUILD  ?= build-windows
WINE       ?= $(firstword $(wildcard /usr/lib/wine/wine64) $(shell command -v wine64 || command -v wine))
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local

.PHONY: all build test docs run sanitize tsan windows fuzz bench clean format install uninstall package

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# docs/rules.md, written from the rule catalogue (a test fails while the committed page differs).
docs:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target docs

run: build
	./$(BUILD)/knurl examples

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKNURL_SANITIZE=ON -DKNURL_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Every libFuzzer target under fuzz/, built with clang, run at once for FUZZ_SECONDS each; fails on
# any finding (CI runs `make fuzz FUZZ_SECONDS=60`).
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DKNURL_FUZZ=ON -DKNURL_TESTS=OFF -DKNURL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The tests that run threads (the job pool and whole runs with several jobs), built with
# ThreadSanitizer: a data race fails them.
tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNURL_TSAN=ON -DKNURL_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target knurl test_core test_engine test_rules test_shell test_lsp
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R 'OrderedWork|Jobs|Runner|Engine|RealInput|Baseline|ServerSession|NeovimClient'

# What the last `make install` put in place, DESTDIR included. A list of its own: every
# `cmake --install`, the one CPack runs for `make package` too, rewrites install_manifest.txt.
INSTALLED   = $(BUILD)/make_install_files.txt

# The binary, manual page, shell completions and documents under $(PREFIX); DESTDIR stages them
# elsewhere.
install:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS) --target knurl knurl_man
	rm -f $(BUILD)/install_manifest.txt
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(INSTALLED)

# Removes exactly the files the last `make install` put in place, and the documents' folder when
# that is left empty.
uninstall:
	@test -f $(INSTALLED) || { echo "make uninstall: $(INSTALLED) is missing: nothing to remove" >&2; exit 1; }
	xargs -d '\n' rm -f < $(INSTALLED)
	sed -n 's|/knurl/README.md$$|/knurl|p' $(INSTALLED) | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	rm -f $(INSTALLED)

# A Debian package of the same files under /usr: $(BUILD)/knurl_<version>_<arch>.deb.
package:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD) -j $(JOBS) --target knurl knurl_man
	cd $(BUILD) && cpack -G DEB

# The Windows build, cross-compiled with MinGW-w64 (GoogleTest built from Debian's sources), every
# test program run under Wine in a private prefix. The prefix is made first, so that parallel test
# runs do not all try to create it. Under Wine a test program now and then dies of a page fault
# at an address outside every module of its own, more often on a loaded machine: a program that
# fails is run once more, and fails the step only when it fails twice.
windows:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DKNURL_BENCH=OFF -DKNURL_GTEST_SOURCE=/usr/src/googletest
	cmake --build $(WIN_BUILD) -j $(JOBS)
	WINEPREFIX=$(abspath $(WIN_BUILD))/wine WINEDEBUG=-all $(WINE) wineboot --init
	ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS) --repeat until-pass:2

bench: build
	bench/run_benchmarks.sh $(BUILD)

format:
	find src tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(WIN_BUILD)
