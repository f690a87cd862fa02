# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
COVERAGE_BUILD ?= build-coverage
# The cross build of cross-build and cross-test: armhf, or the ARCH given (armel).
CROSS_ARCH  = $(if $(filter $(HOST_ARCH),$(ARCH)),armhf,$(ARCH))
CROSS_BUILD ?= build-$(CROSS_ARCH)
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
HOST_ARCH  := $(shell dpkg --print-architecture)
ARCH       ?= $(HOST_ARCH)
GP2X       ?= OFF
# The installation make run lays out and starts: outside every build folder, so that make clean
# keeps what the user put into it (games, skins, the favourites and the recent list).
INSTALLATION ?= installation
CONSOLE_BUILD ?= build-console
# The compiler's and the libraries' builds of the console target share the machine: 4 at most.
CONSOLE_JOBS := $(shell j=$(JOBS); [ "$$j" -gt 4 ] 2>/dev/null && j=4; echo $$j)
VERSION    := $(shell sed -n 's/^project(quillmate VERSION \([0-9.]*\) .*)$$/\1/p' CMakeLists.txt)

.PHONY: all deps deps-test deps-arm deps-console program build build-asan cross-build layout run test arm-test plain-test sanitizer-test compat-test cross-test console console-build console-test dist dist-test arm-e2e-test bench fuzz-build fuzz fuzz-frontend fuzz-smoke coverage clean

all: build

# What each kind of work needs from Debian (scripts/install-deps.sh names the sets): make run only
# what building and running the front-end needs, the test and ARM targets theirs besides.
deps:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

deps-arm:
	@scripts/install-deps.sh arm

deps-console:
	@scripts/install-deps.sh console

# The front-end alone, for make run: the tests are built too where GoogleTest is installed.
program: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target quillmate

build: deps-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMATE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The console build (QUILLMATE_GP2X) for 32-bit ARM with Debian's cross compiler: for armhf
# (ARMv7, hard float) against the armhf runtime libraries installed beside the build machine's,
# for ARCH=armel (ARMv5TE, soft float) against armel's unpacked into build-runtime-armel.
cross-build: deps-arm
	cmake -S . -B $(CROSS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/$(CROSS_ARCH)-toolchain.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMATE_GP2X=ON
	cmake --build $(CROSS_BUILD) -j $(JOBS)

# The console program: one static program for ARMv4T with soft float (the GP2X's class, which its
# ARMv5TE successors run too) on musl and libc++, with every library linked in. The toolchain and
# the libraries (scripts/console-deps.sh) are fetched and built once into $(CONSOLE_BUILD), in a
# folder named after their pinned versions (a new one is configured afresh: CMake keeps the
# libraries it found). console-build builds its unit tests too.
CONSOLE_CMAKE = d=$$(JOBS=$(CONSOLE_JOBS) scripts/console-deps.sh $(CONSOLE_BUILD)) && \
	{ grep -qxF "QUILLMATE_CONSOLE_DEPS:UNINITIALIZED=$$d" $(CONSOLE_BUILD)/CMakeCache.txt 2>/dev/null || \
	  rm -f $(CONSOLE_BUILD)/CMakeCache.txt; } && \
	cmake -S . -B $(CONSOLE_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/console-toolchain.cmake \
	  -DQUILLMATE_CONSOLE_DEPS=$$d -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$(CURDIR)/=" -DQUILLMATE_GP2X=ON >/dev/null
console: deps-console
	@$(CONSOLE_CMAKE)
	cmake --build $(CONSOLE_BUILD) -j $(CONSOLE_JOBS) --target quillmate
	@scripts/check-arm-build.sh console $(CONSOLE_BUILD)/quillmate

console-build: deps-console
	@$(CONSOLE_CMAKE)
	cmake --build $(CONSOLE_BUILD) -j $(CONSOLE_JOBS)

# The console program and its unit tests under qemu-arm on an ARMv4T (ti925t) and an ARMv5TE
# (arm926) core, its --screenshot pictures against the desktop build's, its ELF attributes, and
# its system calls against the table of docs/DEVELOPING.md (scripts/console-test.sh).
console-test: console-build build
	@JOBS=$(JOBS) scripts/console-test.sh $(CONSOLE_BUILD) $(BUILD)/quillmate

# An installation that make run laid out in $(BUILD)/base before it had a place of its own is
# moved there first, with everything the user put into it.
define keep_old_installation
	@if [ ! -e "$(INSTALLATION)" ] && [ -f "$(BUILD)/base/.quillmate-layout" ]; then \
	  mv "$(BUILD)/base" "$(INSTALLATION)" && \
	  echo "make: moved the installation from $(BUILD)/base to $(INSTALLATION), where make clean leaves it"; \
	fi
endef

layout: program
	$(keep_old_installation)
	scripts/layout.sh $(BUILD)/quillmate $(INSTALLATION)
	@if grep -qF "$(abspath $(BUILD))/base/" "$(INSTALLATION)/conf_quillmate.xml" 2>/dev/null; then \
	  echo "make: $(INSTALLATION)/conf_quillmate.xml still names folders in $(BUILD)/base: name those of $(INSTALLATION) there"; \
	fi

run: layout
	cd $(INSTALLATION) && ./quillmate

# Every test, unit and end-to-end, in the plain build and again under the sanitizers, then the
# other legs; the last lines say how each leg went and how long it took.
test: deps-test
	@JOBS=$(JOBS) MAKE="$(MAKE)" scripts/test-legs.sh plain=plain-test sanitizers=sanitizer-test sdl12-compat=compat-test \
	  "ARM=cross-test ARCH=armhf" dist=dist-test "fuzz smoke=fuzz-smoke"

# The legs that emulate ARM longest: the armel unit tests on an emulated ARM926 and the armhf
# front-end end to end under qemu-arm. With them make test would pass 30 minutes on two cores, so
# they are a target of their own, which CI runs after make test where the machine has the cores.
arm-test: deps-test
	@JOBS=$(JOBS) MAKE="$(MAKE)" scripts/test-legs.sh "ARMv5TE=cross-test ARCH=armel" "ARM e2e=arm-e2e-test"

plain-test: build
	SDL_AUDIODRIVER=dummy ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# LeakSanitizer's suppressions (tests/lsan.supp) come with each test's environment.
sanitizer-test: build-asan
	SDL_AUDIODRIVER=dummy ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The end-to-end tests again, with the same binary on sdl12-compat (SDL 1.2's interface over SDL 2)
# in place of classic SDL: the library is fetched into the build tree and loaded through
# LD_LIBRARY_PATH, and each test checks that it is the one the front-end runs on.
compat-test: build
	@dir=$$(scripts/fetch-sdl12-compat.sh $(BUILD)/sdl12-compat) && echo "sdl12-compat: $$dir" && \
	  LD_LIBRARY_PATH=$$dir QUILLMATE_E2E_SDL_DIR=$$dir SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(BUILD) -L e2e --output-on-failure -j $(JOBS)

# Every unit test of the console build for 32-bit ARM, run under qemu-arm: unsigned char, 32-bit
# long and size_t, and the console's code paths on the fake register window. ARCH=armel runs them
# on an emulated ARM926 (ARMv5TE), and first checks that the program is built for that processor
# and uses no floating-point unit.
cross-test: cross-build
	@scripts/check-arm-build.sh $(CROSS_ARCH) $(CROSS_BUILD)/quillmate
	SDL_AUDIODRIVER=dummy ctest --test-dir $(CROSS_BUILD) --output-on-failure -j $(JOBS)

# The archive users take away, dist/quillmate-VERSION-ARCH.tar.gz: a stripped Release build laid
# out as an installation that runs wherever it is unpacked. ARCH=armhf cross-builds it; GP2X=ON
# makes the console build, which sets the GP2X's clock.
ifeq ($(ARCH),console)
dist: console
	CONSOLE_BUILD=$(CONSOLE_BUILD) JOBS=$(JOBS) scripts/dist.sh console
else
dist: $(if $(filter $(HOST_ARCH),$(ARCH)),deps,deps-arm)
	JOBS=$(JOBS) scripts/dist.sh $(ARCH) $(GP2X)
endif

# The end-to-end tests again, on this machine's archive unpacked into a temporary folder.
dist-test: build
	JOBS=$(JOBS) scripts/dist.sh $(HOST_ARCH)
	QUILLMATE_E2E_ARCHIVE=$(CURDIR)/dist/quillmate-$(VERSION)-$(HOST_ARCH).tar.gz SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(BUILD) -L e2e --output-on-failure -j $(JOBS)

# The end-to-end tests of a whole front-end on ARM: the armhf archive (make dist ARCH=armhf) runs
# under qemu-arm on a private Xvfb, with the armhf runtime libraries (X11's among them) installed
# beside the build machine's: start-up, opening a group, a launch and the return.
ARM_E2E_TESTS = ^e2e\.test_(startup|open_group|launch|relocated_installation|native_game)$$
arm-e2e-test: build
	JOBS=$(JOBS) scripts/dist.sh armhf
	QUILLMATE_E2E_ARCHIVE=$(CURDIR)/dist/quillmate-$(VERSION)-armhf.tar.gz \
	  QUILLMATE_E2E_EMULATOR=$$(command -v qemu-arm) SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(BUILD) -R '$(ARM_E2E_TESTS)' --output-on-failure -j $(JOBS)

# The line and branch coverage of src/ by every test, per folder: a figure to read, not a target.
coverage: deps-test
	scripts/coverage.sh $(COVERAGE_BUILD) $(JOBS)

bench: deps-test
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMATE_BENCH=ON -DQUILLMATE_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS=-Wno-restrict
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $$b; done

fuzz-build: deps-test
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMATE_FUZZ=ON -DQUILLMATE_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

FUZZ_ENV = SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

# Feeds arbitrary documents to the three loaders, arbitrary pictures to the picture loading and
# scaling, and generated folder trees (FIFOs, sockets, devices, links, loops, huge and tiny
# pictures, odd names) to the scan and the rendering, FUZZ_SECONDS seconds each. An input that
# runs for 10 s counts as a hang.
fuzz: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus_pictures $(FUZZ_BUILD)/corpus_folders
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_loaders -max_total_time=$(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus fuzz/corpus </dev/null
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_pictures -max_total_time=$(FUZZ_SECONDS) -timeout=10 $(PICTURE_FLAGS) \
	  $(FUZZ_BUILD)/corpus_pictures fuzz/corpus_pictures </dev/null
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_folders -max_total_time=$(FUZZ_SECONDS) -timeout=10 $(FOLDER_FLAGS) \
	  $(FUZZ_BUILD)/corpus_folders fuzz/corpus_folders </dev/null

# A picture decoded whole takes at most 8 MiB (2097152 pixels), four times over while it is
# converted and scaled, and a larger one is decoded row by row to its icon size: a decoder that
# believed a claimed length (a RIFF chunk of 1.27 GB) passes the limit.
PICTURE_FLAGS = -max_len=8192 -rss_limit_mb=1024
FOLDER_FLAGS = -max_len=2048

# Runs the front-end on arbitrary skins for FUZZ_SECONDS seconds: menus, passes of the main loop
# with key presses, the keyboard and a dialog. An input that runs for 10 s counts as a hang.
fuzz-frontend: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus_frontend
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_frontend -max_total_time=$(FUZZ_SECONDS) -timeout=10 -detect_leaks=0 -max_len=65536 -dict=fuzz/frontend.dict \
	  $(FUZZ_BUILD)/corpus_frontend fuzz/corpus_frontend </dev/null

# Every fuzzer briefly, one after the other, as `make test` runs them: a fixed seed and a fixed
# number of inputs from the committed seeds, so that a run gives the same verdict on every machine.
# Finding new faults is the work of `make fuzz` and `make fuzz-frontend`.
fuzz-smoke: fuzz-build
	rm -rf $(FUZZ_BUILD)/smoke_loaders $(FUZZ_BUILD)/smoke_frontend $(FUZZ_BUILD)/smoke_pictures $(FUZZ_BUILD)/smoke_folders
	mkdir -p $(FUZZ_BUILD)/smoke_loaders $(FUZZ_BUILD)/smoke_frontend $(FUZZ_BUILD)/smoke_pictures $(FUZZ_BUILD)/smoke_folders
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_pictures -seed=1 -runs=3000 -timeout=10 $(PICTURE_FLAGS) \
	  $(FUZZ_BUILD)/smoke_pictures fuzz/corpus_pictures </dev/null
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_folders -seed=1 -runs=1000 -timeout=10 $(FOLDER_FLAGS) \
	  $(FUZZ_BUILD)/smoke_folders fuzz/corpus_folders </dev/null
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_loaders -seed=1 -runs=8000 $(FUZZ_BUILD)/smoke_loaders fuzz/corpus </dev/null
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz_frontend -seed=1 -runs=1500 -timeout=10 -detect_leaks=0 -max_len=65536 \
	  -dict=fuzz/frontend.dict $(FUZZ_BUILD)/smoke_frontend fuzz/corpus_frontend </dev/null

# Leaves the installation of make run ($(INSTALLATION)) alone.
clean:
	$(keep_old_installation)
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(COVERAGE_BUILD) build-armhf build-armel build-runtime-armel build-bench build-dist-* $(CONSOLE_BUILD) dist
