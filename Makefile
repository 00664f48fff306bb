# Two commands for a new user: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
# Set to watch the clock count from another moment, e.g. FAKETIME='1999-12-31 23:59:30'.
FAKETIME ?=

BUILD_PACKAGES := cmake make g++ pkg-config libx11-dev libxft-dev libfontconfig-dev \
                  libgtest-dev fonts-liberation
RUN_PACKAGES := xvfb imagemagick x11-utils libfaketime
TEST_PACKAGES := $(RUN_PACKAGES) xdotool trayer procps tzdata
# libFuzzer and the sanitizers' runtime come with clang; the symbolizer names the lines.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev llvm-14

# The suite again with AddressSanitizer and UndefinedBehaviorSanitizer, as part of make test.
SANITIZE_DIR ?= build/asan
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# make fuzz: each target for FUZZ_SECONDS, in a clang build of its own.
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: build configure run test test-sanitized fuzz packages-build packages-run packages-test \
        packages-fuzz clean format

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: packages-build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUORVEL_WERROR=ON >/dev/null

run: configure packages-run
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvel
	FAKETIME="$(FAKETIME)" tools/run.sh $(BUILD_DIR)/quorvel

test: build packages-test
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitized

test-sanitized: packages-build
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON \
	      -DQUORVEL_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target quorvel_tests
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

fuzz: packages-build packages-fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	      -DQUORVEL_WERROR=ON -DQUORVEL_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz.sh $(FUZZ_DIR)

packages-build:
	@tools/ensure-packages.sh $(BUILD_PACKAGES)
packages-run:
	@tools/ensure-packages.sh $(RUN_PACKAGES)
packages-test:
	@tools/ensure-packages.sh $(TEST_PACKAGES)
packages-fuzz:
	@tools/ensure-packages.sh $(FUZZ_PACKAGES)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
