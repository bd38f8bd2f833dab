# The project's entry points; each installs what it needs first.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: deps fuzz-deps test run bench

deps:
	@scripts/install-deps

fuzz-deps:
	@scripts/install-deps fuzz

# The tests on a display wait on the program for part of their time: ctest
# runs one job more than there are cores, but no more of those than cores.
test: deps
	@start=$$(date +%s); \
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPLASMOR_SANITIZE=ON && \
	cmake --build build/test -j $(JOBS) || exit 1; \
	built=$$(date +%s); \
	(cd build/test && \
	 printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [{"id": "0", "slots": %s}]}]}\n' $(JOBS) \
	   > displays.json && \
	 ctest --output-on-failure -j $$(($(JOBS) + 1)) --resource-spec-file displays.json); status=$$?; \
	echo "make test: build $$((built - start)) s, tests $$(($$(date +%s) - built)) s, on $(JOBS) cores"; \
	exit $$status

run: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DPLASMOR_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	build/release/src/Apps/Plasmor/Qt/plasmor

bench: deps
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DPLASMOR_TESTS=OFF -DPLASMOR_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*_bench; do echo "== $$b"; $$b || exit 1; done
