# The commands a person needs: `make run`, `make install` (PREFIX, DESTDIR), `make uninstall` and
# `make test`. Plain `make` builds every program, the distribution folder build/dist/ and the tests.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
export DESTDIR
# The builds inside say nothing of the folders they go through.
export MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build package run install uninstall test test-asan fuzz bench format \
        format-check clean

all: build

# Everything: what the programs need to run, to be built and to be tested.
deps:
	@scripts/deps run build test

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The programs, the launcher and build/dist/ alone, with only what they need to be built and to
# run: a build folder made here has no tests (a later make test adds them to it).
package:
	@scripts/deps run build
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) >/dev/null; \
	 else cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null; fi
	@cmake --build $(BUILD) -j $(JOBS) --target programs

# The launcher of the build tree: the package folder ~/WTLX brought up to date from build/dist/,
# then the menu started there (scripts/run-package).
run: package
	@scripts/run-package $(BUILD)

install: package
	@scripts/install-package $(BUILD) $(PREFIX)

uninstall:
	@scripts/uninstall-package $(BUILD)

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer, in its own build
# folder, the programs that the tests start included. Any report fails the test it comes from;
# leaks of the system's libraries are named in scripts/lsan.supp (whole stacks, so that a name
# anywhere in one is seen).
ASAN_BUILD ?= build-asan
SANITIZER_ENV = \
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIX_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# Every fuzz harness of fuzz/ for FUZZ_SECONDS, all at the same time, built with clang in its
# own build folder; their corpora are kept there between runs. Not part of make test.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD)

# One code style for the whole tree, the one that .clang-format describes. `make format` puts every
# C and C++ file that git tracks in it; `make format-check` changes nothing, names each file that
# is not in it and fails. Other versions of clang-format lay some lines out differently, so both
# insist on version 14. FORMAT_EXCLUDE names what is left as it stands (git pathspecs).
CLANG_FORMAT ?= clang-format
FORMAT_VERSION = 14
FORMAT_EXCLUDE ?=
FORMAT_FILES = git ls-files -z -- '*.c' '*.cpp' '*.h' $(foreach p,$(FORMAT_EXCLUDE),':(exclude)$(p)')
FORMAT_TOOL = $(CLANG_FORMAT) --version | grep -q ' version $(FORMAT_VERSION)\.' || \
  { echo "make format needs clang-format $(FORMAT_VERSION) (CLANG_FORMAT=$(CLANG_FORMAT))" >&2; exit 1; }

format:
	@$(FORMAT_TOOL)
	@$(FORMAT_FILES) | xargs -0 -r -n 16 -P $(JOBS) $(CLANG_FORMAT) -i

format-check:
	@$(FORMAT_TOOL)
	@$(FORMAT_FILES) | xargs -0 -r -n 16 -P $(JOBS) $(CLANG_FORMAT) --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
