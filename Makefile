# Front door of the build: `make`, `make test`, `make demo`, `make bench`, `make install`,
# `make deb`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
TESTBUILD ?= build/test
BENCHBUILD ?= build/bench

.PHONY: all deps test test-dates demo bench clean install deb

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
	bash tools/test-dates.sh $(TESTBUILD) $(JOBS)

# The built suite again at the clock's hard moments (tools/test-dates.sh), without rebuilding.
test-dates:
	bash tools/test-dates.sh $(TESTBUILD) $(JOBS)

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

# Installs under PREFIX (staged under DESTDIR when set): the program, its iCalendar module, the
# per-connection script, the man pages, the sample program directory and the systemd units.
PREFIX ?= /usr/local
install: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tidewell tidewell_ics
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The Debian package, built by dpkg-buildpackage from a copy of the tree in $(DEBBUILD), where
# the .deb lands (its build dependencies installed first when root).
DEBBUILD ?= build/deb
deb:
	@bash packaging/deb-build-deps.sh
	rm -rf $(DEBBUILD) && mkdir -p $(DEBBUILD)/tidewell
	tar --exclude=./build --exclude=./.git -cf - . | tar -C $(DEBBUILD)/tidewell -xf -
	cd $(DEBBUILD)/tidewell && dpkg-buildpackage -us -uc -b
	@ls $(DEBBUILD)/*.deb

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
