# `make run` builds and starts Nubrik; `make test` builds and runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# DEBUG_INFO=0 builds without debug information: much less disk and faster links (CI).
DEBUG_INFO ?= 1
NO_DEBUG_INFO = $(if $(filter 0,$(DEBUG_INFO)),-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
# BENCH=1 builds the benchmarks in bench/ too, from the same objects (CI compiles them, never runs them).
BENCH ?= 0
WITH_BENCH = $(if $(filter 1,$(BENCH)),-DNUBRIK_BENCH=ON)

.PHONY: run test build deps configure clean look

run: build
	$(BUILD_DIR)/bin/nubrik

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(NO_DEBUG_INFO) $(WITH_BENCH)

deps:
	@sh scripts/install-deps

look: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target look

clean:
	rm -rf $(BUILD_DIR)
