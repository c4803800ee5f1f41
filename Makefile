# make run   - install what is missing, build, start Quillmere (ARGS="folder ...")
# make test  - install what is missing, build, run every test
# make bench - build and run the benchmarks
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test bench clean

deps:
	scripts/install-deps

configure: deps
	scripts/build configure $(BUILD_DIR)

build: configure
	scripts/build build $(BUILD_DIR) $(JOBS)

run: build
	$(BUILD_DIR)/bin/quillmere $(ARGS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	scripts/bench $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
