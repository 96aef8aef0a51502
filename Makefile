# Every target but clean first installs the Debian packages that are missing (tools/setup-deps.sh,
# through sudo when not root; it adds the i386 architecture for Wine's 32-bit half).
# make build - both targets, the games and their test programs (build/win64, build/win32)
# make run   - build the 64-bit game and start it under Wine
# make test  - build both targets and run every test entry of both games (tools/run-tests.sh;
#              -R '^NAME$' there runs one entry, after a make build: ctest never builds). The
#              32-bit game's _x86 entries run natively; where the kernel starts no 32-bit
#              program, tools/setup-x86.sh registers qemu's emulator until the machine restarts,
#              and only their one-process programs run; where neither works, they are skipped.
# make bench - build the benchmark programs and print the benchmarks beside their baselines
# make soak  - a long endurance run of random input (SOAK_EVENTS, SOAK_SEED to change it)
# make screenshot - the README's pictures of the running game, docs/velmor.png and, at 200 %,
#                   docs/velmor-200.png
# make dist  - the release in dist/: the zips, the installer and SHA256SUMS (SIGN_PFX and
#              SIGN_PASSWORD in the environment sign it, SIGN_TIMESTAMP_URL time-stamps the
#              signatures, RELEASE_URL is the release's web address)
# CONTRIBUTING.md has the rest, the environment variables among it.
MAKEFLAGS += --no-print-directory
# As many compiler jobs as the machine has cores, counted by the recipe's own shell when it
# runs: a $(shell nproc) here would run as make reads this file, with make's environment, the
# signing password included.
JOBS = $$(nproc)
# A new build tree is made for Ninja, which starts each object as soon as its own inputs are
# ready, where a makefile tree waits until every library before it is linked; a tree made
# before keeps its generator (the game's bytes are the same under either).
generator = $$([ -f $(1)/CMakeCache.txt ] || echo -G Ninja)

.PHONY: all deps build build64 build32 preview prefix run screenshot test soak bench dist clean

all: build

# The setup runs once a make: a target that needs it marks it done for the makes its recipe
# starts (the sub-makes here, the test entries' own), which then skip it.
deps:
	@[ $(MAKELEVEL) -gt 0 ] && [ "$$VELMOR_DEPS_DONE" = 1 ] || sh tools/setup-deps.sh
build build64 build32 preview prefix run screenshot test soak bench: export VELMOR_DEPS_DONE := 1

build64: deps
	@cmake -S . -B build/win64 $(call generator,build/win64) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake -DCMAKE_BUILD_TYPE=Release -DVELMOR_CORES=$(JOBS) >/dev/null
	@MAKEFLAGS= cmake --build build/win64 -j$(JOBS)
	@sha256sum build/win64/velmor.exe

# The 32-bit game and its test programs, which the 64-bit tree's _x86 entries run (a tree
# configured without them, as the make-dist check makes, keeps its setting).
build32: deps
	@cmake -S . -B build/win32 $(call generator,build/win32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	@MAKEFLAGS= cmake --build build/win32 -j$(JOBS)
	@sha256sum build/win32/velmor.exe

# A picture of the solved board and all 26 tile images, for looking at.
preview: deps
	@mkdir -p build/host
	@c++ -std=c++20 -O2 -Wall -Wextra -Werror -o build/host/mkicons tools/mkicons.cpp
	@build/host/mkicons build/host/icons build/preview.png

# The two targets side by side, each with the machine's cores.
build: deps
	@$(MAKE) -j3 build64 build32 preview

run: build64
	@sh tools/run-game.sh

screenshot: build64
	@sh tools/run-game.sh --picture docs/velmor.png
	@sh tools/run-game.sh --picture-200 docs/velmor-200.png

# The entries' Wine prefix, which needs no build: made beside the builds, it is off the path
# that make test waits on.
# Where the kernel starts no 32-bit program, the prefix's 32-bit half needs qemu's emulator,
# which tools/setup-x86.sh registers; make run and make dist need neither.
prefix: deps
	@sh tools/setup-x86.sh
	@sh tools/wine-box.sh --display -- tools/wine-run.sh $(CURDIR)/build/win64/wineprefix

test: deps
	@$(MAKE) -j4 build64 build32 preview prefix
	@sh tools/run-tests.sh

# The signing password is given to tools/dist.sh alone: no other recipe's process has it in
# its environment, and dist.sh builds both targets itself once it has taken the password out
# of its own, with make found by its name in PATH (where the make-dist check puts its
# stand-in). On make's command line the password would be on every process's, and in
# MAKEFLAGS for every sub-make. Its origin is asked before the unexport, which defines it.
ifeq ($(origin SIGN_PASSWORD),command line)
$(error give SIGN_PASSWORD in the environment, not on make's command line, where every process of the build would see it)
endif
ifneq ($(origin SIGN_PASSWORD),undefined)
dist: export SIGN_PASSWORD := $(value SIGN_PASSWORD)
endif
unexport SIGN_PASSWORD
dist:
	@sh tools/dist.sh --make $(notdir $(MAKE))

SOAK_EVENTS ?= 100000
soak: build64
	@VELMOR_SOAK_EVENTS=$(SOAK_EVENTS) VELMOR_SOAK_SEED=$(SOAK_SEED) tools/wine-box.sh --display \
	    --prefix $(CURDIR)/build/win64/wineprefix \
	    tools/wine-run.sh $(CURDIR)/build/win64/wineprefix build/win64/velmor_e2e.exe --gtest_filter='Endurance*'

bench: build64 build32
	@MAKEFLAGS= cmake --build build/win64 -j$(JOBS) --target velmor_bench velmor_baseline
	@sh tools/bench.sh

clean:
	rm -rf build dist
