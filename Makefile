# Two commands: `make run` opens Dapan in the demo workspace, `make test` runs every test.
# Also: `make install PREFIX=/usr/local`, `make package` (the Debian package), `make bench`.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build test run bench install package clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

run: build
	@scripts/run-demo $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 "$$PWD"/dapan_*.deb

bench: build
	@$(BUILD)/dapan_bench --benchmark_counters_tabular=true

clean:
	rm -rf $(BUILD)
