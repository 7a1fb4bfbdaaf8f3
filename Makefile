# SPDX-License-Identifier: Apache-2.0
# The two entry points of the project:
#   make examples   installs what is missing, builds, and runs the converters on examples/
#   make test       installs what is missing, builds, and runs every test through CTest
# and the others:
#   make programs   the nine programs and their manual pages only (no test framework)
#   make install    PREFIX=/usr/local DESTDIR= : programs, schemas, docs, examples, manual pages
#   make staged     a staged install (DESTDIR) in a temporary directory runs the examples
#   make package    the Debian package build/tavconv_<version>_<arch>.deb
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 60

# cmake's makefiles call make recursively; their "Entering directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
BUILD_TOOL_FLAGS = -- --no-print-directory

.PHONY: all setup setup-tests programs build examples test sanitize fuzz bench install staged package guide format format-check clean

all: programs

setup:
	@bash scripts/setup.sh

setup-tests:
	@bash scripts/setup.sh --tests

# The programs alone: configured without the tests, so googletest is not needed.
programs: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) $(BUILD_TOOL_FLAGS)

# The programs and the tests.
build: setup-tests
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) $(BUILD_TOOL_FLAGS)

examples: programs
	@bash scripts/run-examples.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests in a separate build under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: setup-tests
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_TESTS=ON -DMANPAGES=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS) $(BUILD_TOOL_FLAGS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets of tests/fuzz, built with clang in build-fuzz, each run for
# FUZZ_SECONDS under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

bench: programs
	@bash scripts/setup.sh --bench
	@bash bench/run-all.sh $(BUILD)

# DESTDIR, when set, is put in front of every installed path (staged installs).
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

staged: programs
	@bash scripts/check-staged.sh $(BUILD)

package: programs
	@bash scripts/setup.sh --package
	cd $(BUILD) && cpack -G DEB

# Runs the quick start of docs/guide.md against the programs of the build tree and
# compares what they print with the output shown there.
guide: programs
	@bash scripts/check-guide.sh all --bin $(BUILD)/bin

# The layout of the C++ files (clang-format 14): format-check fails where it differs,
# format rewrites the files.
format-check:
	@bash scripts/format.sh --check

format:
	@bash scripts/format.sh

# Every build folder the targets above make: the build, the sanitizer build and the fuzz build.
clean:
	rm -rf $(BUILD) $(BUILD)-asan $${FUZZ_BUILD:-build-fuzz}
