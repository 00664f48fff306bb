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
BENCH_PACKAGES := $(TEST_PACKAGES) x11-apps valgrind

.PHONY: build configure run test bench packages-build packages-run packages-test packages-bench \
        clean format

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: packages-build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUORVEL_WERROR=ON >/dev/null

run: configure packages-run
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvel
	FAKETIME="$(FAKETIME)" tools/run.sh $(BUILD_DIR)/quorvel

test: build packages-test
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Not part of `make test`: about ten minutes against xclock (BENCH_SOAK=0: about six).
bench: build packages-bench
	tools/bench/bench.sh $(BUILD_DIR)

packages-build:
	@tools/ensure-packages.sh $(BUILD_PACKAGES)
packages-run:
	@tools/ensure-packages.sh $(RUN_PACKAGES)
packages-test:
	@tools/ensure-packages.sh $(TEST_PACKAGES)
packages-bench:
	@tools/ensure-packages.sh $(BENCH_PACKAGES)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
