# The two commands of the project: `make run` starts the console, `make test` runs every test.
# Both install what is missing first. `make bench` runs the benchmarks in a Release build.
# `make test` builds the tree twice, with gcc (sanitizers, warnings as errors, every test) and with clang
# (plain Debug, where the fuzz targets replay their corpora), so a construct one compiler refuses fails it.
# `make run` shows the console against the module simulator on a pseudo-terminal; `make run PORT=/dev/ttyUSB0`
# runs it on a real port instead (scripts/run-console says where each keeps its settings).

BUILD_RUN   ?= build/run
BUILD_TEST  ?= build/test
BUILD_CLANG ?= build/test-clang
BUILD_BENCH ?= build/bench
BUILD_FUZZ  ?= build/fuzz
PORT        ?=
FUZZ_TIME   ?= 180
JOBS        ?= $(shell nproc)

.PHONY: run test bench fuzz deps build-run build-test build-test-clang build-bench clean

deps:
	@sh scripts/install-deps

build-run: deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMOR_TESTS=OFF
	cmake --build $(BUILD_RUN) --target zelmor module-sim -j $(JOBS)

run: build-run
	sh scripts/run-console $(BUILD_RUN) $(PORT)

build-test: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELMOR_SANITIZE=ON -DZELMOR_WERROR=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

# The clang build compiles every library, program and test but runs only the fuzz targets' replays: the
# gcc build runs everything under the sanitizers already.
build-test-clang: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_CLANG) -G Ninja -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD_CLANG) -j $(JOBS)

test: build-test build-test-clang
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_CLANG) && ctest --output-on-failure -j $(JOBS) -L fuzz

build-bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMOR_TESTS=OFF -DZELMOR_BENCH=ON -DZELMOR_UNITY_LIBS=OFF
	cmake --build $(BUILD_BENCH) -j $(JOBS)

# Each program runs twice, pinned to one core (the last), and appends its bounded figures to a results
# file of its own run; the run ends with how many figures are within their bounds, each figure taken at the
# better of its two runs: one run alone measures whatever else the machine was doing at that moment.
BENCH_RUNS ?= 2
bench: build-bench
	@set -e; results=$(abspath $(BUILD_BENCH))/bench-results; rm -rf "$$results"; mkdir -p "$$results"; \
	core=$$(($$(nproc) - 1)); \
	for b in $(BUILD_BENCH)/bench/bench_*; do \
		for run in $$(seq $(BENCH_RUNS)); do \
			echo "== $$b (run $$run, core $$core)"; \
			ZELMOR_BENCH_RESULTS="$$results/$$(basename $$b).$$run.tsv" taskset -c $$core $$b; \
		done; \
	done; \
	sh scripts/bench-summary "$$results"

clean:
	rm -rf build

# libFuzzer runs of the readers of foreign input, FUZZ_TIME seconds each; not part of `test`, which
# replays every target's corpus and kept crash inputs instead, in both builds. An input that runs for 25 s
# counts as a hang. FUZZ_TARGETS picks targets by
# their corpus's name under tests/fuzz/corpus: `make fuzz FUZZ_TARGETS="mask frame" FUZZ_TIME=60`.
# A crash input is written to $(BUILD_FUZZ)/<name>-crash-*; keep it, named after the case, as a fixture
# under tests/platform/framework/fuzz (binary and text component streams, as .bin or .form),
# tests/render/fuzz (mini-HTML), tests/platform/win32/fuzz (registry file), tests/platform/rtl/fuzz (INI
# files), tests/platform/codecs/fuzz (pictures, with the format's extension), in the corpus itself (rtf,
# gridfile, gridstream, workbook, csv) or under tests/fuzz/crashes/<name> (the other targets).
FUZZ_TARGETS ?= binary text html rtf registry ini bmp gif ico jpeg png metafile gridfile gridstream workbook csv \
	frame filter numfmt mask convert settings xml picture richtext caption edit clipboard drop database docx \
	visualprops fixed printsettings
fuzz_program = $(if $(filter binary text,$(1)),framework_fuzz_$(1),$(if $(filter html,$(1)),render_fuzz_html,$(1)_fuzz))
FUZZ_PAIRS = $(foreach name,$(FUZZ_TARGETS),$(name):$(call fuzz_program,$(name)))
fuzz:
	@sh scripts/install-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZELMOR_SANITIZE=ON -DZELMOR_FUZZ=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build $(BUILD_FUZZ) --target $(foreach name,$(FUZZ_TARGETS),$(call fuzz_program,$(name))) -j $(JOBS)
	@set -e; for pair in $(FUZZ_PAIRS); do \
		name=$${pair%%:*}; program=$${pair#*:}; \
		mkdir -p $(BUILD_FUZZ)/corpus-$$name; \
		echo "$(BUILD_FUZZ)/tests/fuzz/$$program"; \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp QT_QPA_PLATFORM=offscreen \
		$(BUILD_FUZZ)/tests/fuzz/$$program -max_total_time=$(FUZZ_TIME) -timeout=25 -artifact_prefix=$(BUILD_FUZZ)/$$name- \
			$(BUILD_FUZZ)/corpus-$$name tests/fuzz/corpus/$$name; \
	done
