# SPDX-License-Identifier: GPL-3.0-or-later
# A thin front for CMake and CTest.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-kovanti $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

.PHONY: bench
bench: build
	@for b in $(BUILD)/bin/bench_*; do QT_QPA_PLATFORM=offscreen $$b; done
