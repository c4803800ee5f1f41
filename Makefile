# make run   - install what the program needs, build the program, start Quillmere (ARGS="folder ...")
# make test  - install what the program, the tests and the benchmarks need, build everything, run every test
# make bench - as make test, then run the benchmarks
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build deps-program configure-program build-program run test bench clean

deps-program:
	scripts/install-deps program

configure-program: deps-program
	scripts/build configure $(BUILD_DIR) program

build-program: configure-program
	scripts/build build $(BUILD_DIR) $(JOBS) quillmere

deps:
	scripts/install-deps all

configure: deps
	scripts/build configure $(BUILD_DIR) all

build: configure
	scripts/build build $(BUILD_DIR) $(JOBS)

run: build-program
	$(BUILD_DIR)/bin/quillmere $(ARGS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	scripts/bench $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
