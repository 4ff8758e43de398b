# Front door of the build: `make`, `make test`, `make demo`, `make bench`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
TESTBUILD ?= build/test
BENCHBUILD ?= build/bench

.PHONY: all deps test demo bench clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tidewell

deps:
	@bash tools/setup-deps.sh

test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DTIDEWELL_TESTS=ON \
	  -DTIDEWELL_SANITIZE=ON -DTIDEWELL_WERROR=ON >/dev/null
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest -j $(JOBS) --output-on-failure

demo: all
	rm -rf $(BUILD)/demo
	cp -r examples/bbs $(BUILD)/demo
	cd $(BUILD)/demo && ../tidewell TIDWEL.CFG LOCAL

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DTIDEWELL_BENCH=ON >/dev/null
	cmake --build $(BENCHBUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)
