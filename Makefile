# Two commands for a new user: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
# Set to watch the clock count from another moment, e.g. FAKETIME='1999-12-31 23:59:30'.
FAKETIME ?=
# The makes that CMake's build starts in every folder say nothing of entering and leaving it.
MAKEFLAGS += --no-print-directory

.PHONY: build configure run test test-sanitized windows windows-configure windows-tests test-windows \
        fuzz bench clean format

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: packages
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUORVEL_WERROR=ON >/dev/null

run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvel
	FAKETIME="$(FAKETIME)" tools/run.sh $(BUILD_DIR)/quorvel

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-sanitized
	$(MAKE) test-windows

# The unit and scenario suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report fails the test); part of make test.
SANITIZE_DIR ?= build/asan
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
test-sanitized: packages
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON \
	      -DQUORVEL_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target quorvel_tests
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The portable layers, the Windows services, the headless backend and the suite, cross-built
# for 32-bit Windows with mingw-w64 and linked statically; test-windows runs them under Wine
# in a prefix of its own (tools/test-windows.sh). Part of make test.
WIN32_DIR ?= build-win32
windows-configure: packages
	cmake -S . -B $(WIN32_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON >/dev/null
# The program: $(WIN32_DIR)/quorvel.exe, one file that runs on 32-bit and 64-bit Windows.
windows: windows-configure
	cmake --build $(WIN32_DIR) -j $(JOBS) --target quorvel
windows-tests: windows-configure
	cmake --build $(WIN32_DIR) -j $(JOBS) --target quorvel_tests quorvel
# The suite under Wine, then the program itself under Wine on a virtual X server.
test-windows: windows-tests
	tools/test-windows.sh $(WIN32_DIR)
	tools/test-windows-exe.sh $(WIN32_DIR)

# Each libFuzzer target for FUZZ_SECONDS, in a clang build of its own; not part of make test.
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60
fuzz: packages
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	      -DQUORVEL_WERROR=ON -DQUORVEL_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz.sh $(FUZZ_DIR)

# ---- Debian packages: one check, before anything is built ---------------------------------
# Every package the targets asked for need is named in one line (installed, as root).
BUILD_PACKAGES := cmake make g++ pkg-config libx11-dev libxext-dev libxrandr-dev libxft-dev \
                  libfontconfig-dev libgtest-dev libsystemd-dev
# The Windows build and Wine to run it (32-bit, from the i386 architecture), and the virtual
# X server the suite's real windows are made on.
WINDOWS_PACKAGES := g++-mingw-w64-i686 wine wine32:i386
# The program's run under Wine: a virtual X server, a tray host, the pointer and screenshots,
# and a faked clock for the 32-bit Wine (the i386 libfaketime, and gcc's 32-bit libc to build
# the small library that passes Wine's 64-bit time calls on to it).
WINDOWS_RUN_PACKAGES := xvfb trayer xdotool x11-utils imagemagick libfaketime:i386 gcc-multilib
# What the program needs at run time beyond the libraries the -dev packages bring.
RUNTIME_PACKAGES := fonts-liberation
# `make run` without a display: the virtual X server and the screenshot.
NO_DISPLAY_PACKAGES := xvfb imagemagick
FAKETIME_PACKAGES := libfaketime
# `make deb`: what CPack calls to find the libraries the program needs.
DEB_PACKAGES := dpkg-dev file
# The desktop panels the tray's icon is tested in, beside trayer: without their recommends,
# 65 packages, 83 MB and 16 s here on top of the rest.
TRAY_HOST_PACKAGES := lxqt-panel xfce4-panel
TEST_PACKAGES := $(RUNTIME_PACKAGES) $(NO_DISPLAY_PACKAGES) $(FAKETIME_PACKAGES) x11-utils \
                 xdotool trayer procps tzdata desktop-file-utils appstream man-db \
                 openbox icewm xfwm4 dbus-daemon tint2 wmctrl x11-xserver-utils \
                 $(DEB_PACKAGES) lintian $(TRAY_HOST_PACKAGES)
BENCH_PACKAGES := $(TEST_PACKAGES) x11-apps valgrind lxqt-panel dbus-bin
# libFuzzer and the sanitizers' runtime come with clang; the symbolizer names the lines.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev llvm-14

asked = $(filter $(1),$(MAKECMDGOALS))
NEEDED_PACKAGES := $(sort $(BUILD_PACKAGES) \
  $(if $(call asked,run),$(RUNTIME_PACKAGES) $(if $(DISPLAY),,$(NO_DISPLAY_PACKAGES)) \
                         $(if $(FAKETIME),$(FAKETIME_PACKAGES))) \
  $(if $(call asked,test),$(TEST_PACKAGES) $(WINDOWS_PACKAGES) $(WINDOWS_RUN_PACKAGES)) \
  $(if $(call asked,windows windows-tests),$(WINDOWS_PACKAGES)) \
  $(if $(call asked,test-windows),$(WINDOWS_PACKAGES) $(WINDOWS_RUN_PACKAGES)) \
  $(if $(call asked,install),$(RUNTIME_PACKAGES)) \
  $(if $(call asked,deb),$(DEB_PACKAGES)) \
  $(if $(call asked,bench),$(BENCH_PACKAGES)) \
  $(if $(call asked,fuzz),$(FUZZ_PACKAGES)))

.PHONY: packages
packages:
	@tools/ensure-packages.sh $(NEEDED_PACKAGES)

# Not part of `make test`: about ten minutes against xclock (BENCH_SOAK=0: about six).
bench: build
	tools/bench/bench.sh $(BUILD_DIR)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(WIN32_DIR)

# ---- Installing: make install, make uninstall, make deb ------------------------------------
# PREFIX=$HOME/.local installs for one user without root; DESTDIR stages the files elsewhere.
PREFIX ?= /usr/local
DESTDIR ?=
# What every install by this user wrote, DESTDIR included, for `make uninstall`: the files,
# and the folders it made, which go too once they are empty. Lists for each user, so that
# root's install (sudo, su -c) and a user's own are undone apart; CMake's manifest goes, so
# that no other install finds root's file in its way.
INSTALLED := $(BUILD_DIR)/installed-by-$(shell id -un).txt
INSTALLED_FOLDERS := $(basename $(INSTALLED))-folders.txt
MANIFEST := $(BUILD_DIR)/install_manifest.txt
NEW_FOLDERS := $(BUILD_DIR)/install_new_folders.txt

# A shell leaves the ~ of PREFIX=~/.local as it is unless it is bash, and CMake would take it
# for a folder of that name here; refused before anything is done.
ifneq ($(call asked,install),)
ifeq ($(filter /%,$(PREFIX)),)
$(error PREFIX=$(PREFIX) is not an absolute path, which an install needs (a ~ there is one \
  that the shell did not expand, as /bin/sh does not): write PREFIX=$$HOME/.local, which every \
  shell expands)
endif
endif

.PHONY: install uninstall deb
# Root installing another user's tree installs that user's build as it is, so that no file
# of the build becomes root's.
install: packages
	@target="$(DESTDIR)$(PREFIX)"; \
	while [ ! -e "$$target" ]; do target=$$(dirname "$$target"); done; \
	if [ ! -w "$$target" ]; then \
	  echo "You cannot write to $$target: install for you alone with PREFIX=\$$HOME/.local," \
	       "or into $(PREFIX) as root (sudo make install, or su -c 'make install')." >&2; \
	  exit 1; \
	fi
	@if [ -O . ]; then \
	  [ -f $(BUILD_DIR)/CMakeCache.txt ] || $(MAKE) configure; \
	  cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvel; \
	elif [ ! -x $(BUILD_DIR)/quorvel ]; then \
	  echo "Nothing built yet: run make as $$(stat -c %U .) first, then install as root." >&2; \
	  exit 1; \
	fi
	@rm -f $(MANIFEST) $(NEW_FOLDERS)
	DESTDIR="$(DESTDIR)" QUORVEL_NEW_FOLDERS="$(abspath $(NEW_FOLDERS))" \
	  cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip
	@sed 's|^|$(DESTDIR)|' $(MANIFEST) | sort -u - $(wildcard $(INSTALLED)) >$(INSTALLED).new
	@mv $(INSTALLED).new $(INSTALLED) && rm $(MANIFEST)
	@sort -u $(NEW_FOLDERS) $(wildcard $(INSTALLED_FOLDERS)) >$(INSTALLED_FOLDERS).new
	@mv $(INSTALLED_FOLDERS).new $(INSTALLED_FOLDERS) && rm $(NEW_FOLDERS)

uninstall:
	cmake -DMANIFEST=$(INSTALLED) -DFOLDERS=$(INSTALLED_FOLDERS) -P cmake/uninstall.cmake

deb: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvel
	cd $(BUILD_DIR) && cpack -G DEB
