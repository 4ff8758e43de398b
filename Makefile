# Front door of the build: `make`, `make test`, `make demo`, `make bench`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
TESTBUILD ?= build/test
BENCHBUILD ?= build/bench

.PHONY: all deps test demo bench clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tidewell tidewell-demo-events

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
	$(BUILD)/tidewell-demo-events $(BUILD)/demo
	cd $(BUILD)/demo && ../tidewell TIDWEL.CFG LOCAL

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DTIDEWELL_BENCH=ON >/dev/null
	cmake --build $(BENCHBUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Fuzzing: the libFuzzer targets built by clang++, each run for FUZZ_SECONDS on a copy of its
# seed corpus in $(FUZZBUILD)/corpus/<target> (kept between runs); crashes land in
# $(FUZZBUILD)/crashes.
FUZZBUILD ?= build/fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?= console keys markup dropfile
FUZZ_CXX ?= clang++

.PHONY: fuzz
fuzz:
	@command -v $(FUZZ_CXX) >/dev/null 2>&1 || { \
	  echo "make fuzz needs clang++: install the Debian package clang (apt-get install clang)"; \
	  exit 1; }
	cmake -S . -B $(FUZZBUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTIDEWELL_TESTS=ON -DTIDEWELL_FUZZ=ON >/dev/null
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZBUILD)/corpus/$$t $(FUZZBUILD)/crashes $(FUZZBUILD)/run; \
	  cp tests/fuzz/corpus/$$t/* $(FUZZBUILD)/corpus/$$t/; \
	  echo "== fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  ( cd $(FUZZBUILD)/run && ../tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) \
	      -print_final_stats=1 -artifact_prefix=../crashes/$$t- ../corpus/$$t ); \
	done

# A BBS package's check, run by hand (not by `make test`): the package built from a local clone of
# its source, set up on loopback in a network namespace, the door installed by the manual's recipe
# and telnet callers driven through it. PACKAGE is wwiv or enigma; SRC the clone's path (for
# enigma, BUFFERS may name the clone of its telnet module's buffers, see tests/packages/enigma.sh).
.PHONY: package-check
package-check: all
	@test -n "$(PACKAGE)" -a -f tests/packages/$(PACKAGE).sh || { \
	  echo "make package-check PACKAGE=NAME SRC=PATH, NAME one of: $$(ls tests/packages/*.sh | xargs -n1 basename | sed 's/\.sh$$//' | tr '\n' ' ')"; exit 2; }
	bash tests/packages/$(PACKAGE).sh "$(SRC)" $(BUFFERS)
