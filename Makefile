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
	cmake --build $(BUILD_DIR) -j $(JOBS) --target nubrik-look nubrik-look-runs nubrik-look-sessions nubrik-look-logos nubrik-look-app nubrik-look-form nubrik-look-maker nubrik-look-setup nubrik-look-lessons nubrik-look-publish nubrik-look-scan nubrik-look-quick-start nubrik-look-notch nubrik-look-inbox nubrik-look-form-assist nubrik-look-persona nubrik-look-dashboard-pages nubrik-look-vorlagen nubrik-look-board nubrik-look-drafts nubrik-look-settings nubrik-look-dictation nubrik-look-preview nubrik-look-framework nubrik-look-funnel-hack nubrik-look-assist-pickers nubrik-look-wizard-answers nubrik-look-project-sheets nubrik-look-wizard-style nubrik-look-wizard-steps nubrik-widget nubrik-look-status nubrik-look-dashboard nubrik-look-project-page nubrik-look-funnel-builder
	$(BUILD_DIR)/bin/nubrik-look docs/look
	$(BUILD_DIR)/bin/nubrik-look-runs docs/look
	$(BUILD_DIR)/bin/nubrik-look-sessions docs/look
	$(BUILD_DIR)/bin/nubrik-look-logos docs/look
	$(BUILD_DIR)/bin/nubrik-look-app docs/look
	$(BUILD_DIR)/bin/nubrik-look-form docs/look
	$(BUILD_DIR)/bin/nubrik-look-maker docs/look
	$(BUILD_DIR)/bin/nubrik-look-persona docs/look
	$(BUILD_DIR)/bin/nubrik-look-setup docs/look
	$(BUILD_DIR)/bin/nubrik-look-lessons docs/look
	$(BUILD_DIR)/bin/nubrik-look-publish docs/look
	$(BUILD_DIR)/bin/nubrik-look-scan docs/look
	$(BUILD_DIR)/bin/nubrik-look-funnel-hack docs/look
	$(BUILD_DIR)/bin/nubrik-look-quick-start docs/look
	$(BUILD_DIR)/bin/nubrik-look-notch docs/look
	$(BUILD_DIR)/bin/nubrik-look-inbox docs/look
	$(BUILD_DIR)/bin/nubrik-look-form-assist docs/look
	$(BUILD_DIR)/bin/nubrik-look-assist-pickers docs/look
	$(BUILD_DIR)/bin/nubrik-look-dashboard-pages docs/look
	$(BUILD_DIR)/bin/nubrik-look-dashboard docs/look
	$(BUILD_DIR)/bin/nubrik-look-vorlagen docs/look
	$(BUILD_DIR)/bin/nubrik-look-board docs/look
	$(BUILD_DIR)/bin/nubrik-look-project-page docs/look
	$(BUILD_DIR)/bin/nubrik-look-drafts docs/look
	$(BUILD_DIR)/bin/nubrik-look-settings docs/look
	$(BUILD_DIR)/bin/nubrik-look-dictation docs/look
	$(BUILD_DIR)/bin/nubrik-look-preview docs/look
	$(BUILD_DIR)/bin/nubrik-look-framework docs/look
	$(BUILD_DIR)/bin/nubrik-look-wizard-answers docs/look
	$(BUILD_DIR)/bin/nubrik-look-project-sheets docs/look
	$(BUILD_DIR)/bin/nubrik-look-wizard-style docs/look
	$(BUILD_DIR)/bin/nubrik-look-wizard-steps docs/look
	$(BUILD_DIR)/bin/nubrik-look-funnel-builder docs/look
	$(BUILD_DIR)/bin/nubrik-look-status docs/look
	sh docs/look/render-widget.sh $(BUILD_DIR)/bin/nubrik-widget docs/look

clean:
	rm -rf $(BUILD_DIR)
