# Entry points for people and CI. Each target installs the Debian packages it is missing first
# (with sudo when not root), then configures and builds with CMake and Ninja.
#
# Every build made here treats warnings as errors (-DTESSAROLL_WERROR=ON): these targets use the
# Debian 12 compilers that CI checks with, and one setting for the build folder keeps `make test`,
# `make run` and `make package` from rebuilding everything for one another. With another compiler,
# `make install CMAKE_FLAGS=-DTESSAROLL_WERROR=OFF` builds without it; a plain `cmake` build never
# has it.

BUILD_DIR     ?= build
SANITIZE_DIR  ?= build-sanitize
FUZZ_DIR      ?= build-fuzz
PREFIX        ?= /usr/local
JOBS          ?= $(shell nproc)
FUZZ_SECONDS  ?= 600
CMAKE_FLAGS   ?=

# What building and testing need; fuzzing adds clang and its runtimes.
BUILD_PACKAGES = cmake ninja-build g++ pkg-config dpkg-dev file \
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libpng-dev zlib1g-dev libcli11-dev \
    libgtest-dev libgmock-dev libbenchmark-dev python3 \
    fonts-dejavu-core fonts-wine fonts-liberation2 desktop-file-utils appstream
# The package checks among the tests add lintian and the manual page reader; the tests of the disks
# users write to make FAT, exFAT and NTFS images and mount them through FUSE.
TEST_PACKAGES = lintian man-db dosfstools exfatprogs fusefat exfat-fuse ntfs-3g
FUZZ_PACKAGES = clang libclang-rt-14-dev
# The benchmarks add the Python script the converter is measured against (bench/cli/script_converter.py).
BENCH_PACKAGES = python3-pil python3-numpy

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# ctest pads each result with dots to its longest test name. The results are shown as "12/747 Passed
# 0.02s Suite.Name" instead, the outcome first, so that they read in a terminal of 80 columns; any
# other line loses its dots. A failing ctest still fails the target.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
SHORT_TEST_LINES = sed -u -E -e 's/^( *[0-9]+\/[0-9]+) +Test +\#[0-9]+: ([^ ]+) [. ]*(\*\*\*)?([A-Za-z]+) +([0-9.]+) sec$$/\1 \3\4 \5s  \2/' \
    -e 's/ \.{2,} +/  /'

define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

.PHONY: all deps test-deps fuzz-deps build run test sanitize fuzz fuzz-smoke bench install uninstall package clean

all: build

deps:
	$(call install_missing,$(BUILD_PACKAGES))

test-deps: deps
	$(call install_missing,$(TEST_PACKAGES))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_PACKAGES))

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DTESSAROLL_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/src/app/tessaroll

test: build test-deps
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) | $(SHORT_TEST_LINES)

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSAROLL_SANITIZE=ON -DTESSAROLL_BENCH=OFF \
	  -DTESSAROLL_WERROR=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) | $(SHORT_TEST_LINES)

# Fuzzes each target of fuzz/run.sh for FUZZ_SECONDS; `make fuzz-smoke` is the short run CI does.
fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTESSAROLL_FUZZ=ON -DTESSAROLL_WINDOW=OFF -DTESSAROLL_CLI=OFF -DTESSAROLL_TESTS=OFF -DTESSAROLL_BENCH=OFF \
	  -DTESSAROLL_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	./fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=60

bench: build
	$(call install_missing,$(BENCH_PACKAGES))
	./bench/run.sh $(BUILD_DIR)

# Installs stripped programs under DESTDIR/PREFIX, through sudo only when that folder is not writable.
# What it installed is added to $(INSTALLED), under DESTDIR, which `make uninstall` reads (CMake's own
# install_manifest.txt is written again by every install, the tests' own among them).
INSTALLED = $(BUILD_DIR)/installed_files.txt
install: build
	@dest="$(DESTDIR)$(PREFIX)"; while [ ! -e "$$dest" ]; do dest=$$(dirname "$$dest"); done; \
	if [ -w "$$dest" ]; then cmake --install $(BUILD_DIR) --strip; \
	else $(SUDO) env DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --strip; fi && \
	{ sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt; echo; } >> $(INSTALLED) && \
	sort -u -o $(INSTALLED) $(INSTALLED)

# Removes every file `make install` installed (through sudo where its folder is not writable), and
# the package's own folder of documents when that is left empty.
uninstall:
	@[ -s $(INSTALLED) ] || { echo "$(INSTALLED) lists nothing: nothing was installed with make install"; exit 0; }; \
	status=0; while IFS= read -r file; do \
	  [ -n "$$file" ] && { [ -e "$$file" ] || [ -L "$$file" ]; } || continue; \
	  if [ -w "$$(dirname "$$file")" ]; then rm -f -- "$$file"; else $(SUDO) rm -f -- "$$file"; fi \
	    && echo "Removed $$file" || status=1; \
	  case "$$file" in */share/doc/tessaroll/*) \
	    rmdir -- "$$(dirname "$$file")" 2>/dev/null || $(SUDO) rmdir -- "$$(dirname "$$file")" 2>/dev/null || true;; esac; \
	done < $(INSTALLED); \
	[ $$status -eq 0 ] && rm -f $(INSTALLED); exit $$status

# Builds $(BUILD_DIR)/tessaroll_<version>_<arch>.deb; install it with `sudo apt install ./<file>`.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
