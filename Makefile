# Set-up, build, play and test in one word each; see README.md.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build run web test fuzz bench clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# Only the two programs: the tests take minutes to build, and make test builds them.
run: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target quarri quarri-sim
	./build/quarri $(ARGS)

# The web page alone in build-web/ (built in build-web-tree/), served by any static server:
#   python3 -m http.server --bind 127.0.0.1 -d build-web
web: setup
	JOBS=$(JOBS) bash scripts/build_web.sh

# Every test twice: a plain build, then one under AddressSanitizer and UBSan; then the tests of
# the sound and replay threads under ThreadSanitizer (only what they need is built); then a short
# fuzz.
TEST_FUZZ_SECONDS ?= 20

test: setup
	cmake -S . -B build -DQUARRI_WERROR=ON $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)
	cmake -S . -B build-asan -DQUARRI_WERROR=ON -DQUARRI_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)
	cmake -S . -B build-tsan -DQUARRI_WERROR=ON -DQUARRI_TSAN=ON $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS) --target quarri quarri-sim quarri_thread_tests quarri_e2e_tests
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads --no-tests=error
	FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz.sh

# Each libFuzzer target for FUZZ_SECONDS (default 30) on a copy of the seed corpus.
fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh

bench: setup
	bash bench/run.sh

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-web build-web-tree
