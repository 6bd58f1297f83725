# SPDX-License-Identifier: GPL-3.0-or-later
# A thin front for CMake and CTest.
BUILD ?= build
RUN_BUILD ?= build-run
SANITIZE_BUILD ?= build-asan
PACKAGES ?= build-deb
JOBS ?= $(shell nproc)

.PHONY: setup build build-sanitize run check test test-sanitize tidy bench fuzz package screenshots windows clean

# The packages the command needs: make check and make tidy need fewer than the rest (see scripts/setup).
PROFILE = test
setup:
	@scripts/setup $(PROFILE)

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and the simulator, without the tests' tools; scripts/run-kovanti installs
# the program into the operator's data folder and starts it from there. Under sudo only setup's
# package installs run as root: the build and the program run as the user who typed the command.
run:
	@scripts/has-display
	@scripts/setup program
	@scripts/as-sudo-user cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
	@scripts/as-sudo-user cmake --build $(RUN_BUILD) -j $(JOBS) --target kovanti station-sim
	@scripts/as-sudo-user scripts/run-kovanti $(RUN_BUILD)

# The quick inner loop: the unit and window tests of one build, without the Windows program,
# Wine, the Debian package or the sanitizer rerun, and without their tools. make test stays the
# whole contract.
check: PROFILE = check
check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -E '^(wine_.*|windows_.*|package|sudo_make_run)$$'

# The checks of .clang-tidy over the program's own sources; any finding fails.
tidy: PROFILE = tidy
tidy: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@run-clang-tidy -quiet -j $(JOBS) -p $(BUILD) '^$(CURDIR)/src/'

# Every test, then the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The Windows program is built first: its tests run it under Wine.
test: build windows
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

build-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVANTI_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The Windows program's tests have no native code of ours to instrument; they run once, above.
test-sanitize: build-sanitize
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS) -E '^(wine|windows)_'

# The Debian source package and the packages kovanti and kovanti-station-sim, built from the last
# commit by dpkg-buildpackage into $(PACKAGES)/, with the build's log.
package:
	@scripts/setup package
	@scripts/build-package $(PACKAGES)

# The 32-bit Windows program, cross-built against a Qt for Windows that the first run builds
# into ~/.cache/kovanti: $(WINDOWS_BUILD)/Kovanti, a folder that runs as it is, the same packed
# as $(WINDOWS_BUILD)/Kovanti-<version>.zip, and its installer
# $(WINDOWS_BUILD)/Kovanti-<version>-setup.exe. Only the cross-build's own tools are installed.
WINDOWS_BUILD ?= build-windows
windows:
	@scripts/setup windows
	@scripts/build-windows $(WINDOWS_BUILD)

# The README's pictures in docs/, taken from the real program under Xvfb.
screenshots: build
	@scripts/screenshots $(BUILD)

bench: build
	@bench/machine-info
	@for b in $(BUILD)/bin/bench_*; do QT_QPA_PLATFORM=offscreen $$b; done

# Each libFuzzer harness for FUZZ_SECONDS, starting from a copy of its seed corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DKOVANTI_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_settings fuzz_numbers fuzz_chat fuzz_logline fuzz_peer
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Builds only: the operator's kvt.ini and Logs/ from make run live in the data folder, not here.
clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PACKAGES) $(WINDOWS_BUILD)
