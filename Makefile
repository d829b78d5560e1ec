# make run   - install what is missing, build the launcher alone, start it on the demo disc (ARGS=edit
#              for edit mode)
# make check - the daily round: install what is missing, build the dev build, run its tests (no
#              sanitizer build, no fuzzing, no SDK, no Windows or disc program)
# make test  - install what is missing, build, run every test; then the same tests (less the
#              end-to-end ones) and a short run of each fuzz harness under the sanitizers; then
#              the Windows program's tests under Wine (make test-windows)
# make windows - build the Windows SDK when it is missing (scripts/build-windows-sdk, once: 35-60
#                min on two idle cores, far longer on a busy machine), then build/windows/launcher.exe
# make linux-disc - build the static Linux SDK when it is missing (scripts/build-linux-sdk, once:
#                20-30 min on two idle cores), then the disc's own Linux program build/linux-disc/launcher-linux
# make test-linux-disc - that program's tests: what it links, and started from a disc image
# make test-windows - the Windows program's tests under Wine
# make bench-windows - the Windows program's start-up under Wine against a bare QApplication
# make bench - build and run the benchmarks
# make fuzz  - run the fuzz harnesses for longer (FUZZ_SECONDS per harness; FUZZ_SECONDS=0
#              FUZZ_RUNS=1000000: a million executions each)
# make package - the Debian package build/disc-launcher_<version>_<arch>.deb from a Release build of
#                the installed programs, with the two programs Init puts on discs (launcher.exe
#                and launcher-linux, built first: both SDKs once, 1-1.5 h on two idle cores)
# make screenshots - the README's pictures in docs/, taken from the demo disc under Xvfb, and the
#                    disc's web page in headless chromium (page.png, page-phone.png)

JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60

.PHONY: deps configure build run check test test-asan windows test-windows linux-disc test-linux-disc
.PHONY: bench bench-windows fuzz clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset dev >/dev/null

build: configure
	@cmake --build --preset dev -j $(JOBS)

run: configure
	@cmake --build --preset dev -j $(JOBS) --target launcher
	cd examples/demo-disc && ../../build/dev/app/launcher $(ARGS)

check: build
	ctest --preset dev -j $(JOBS)

test: check
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory test-linux-disc

# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer: any report fails the test.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

windows: deps
	@sdk=$$(bash scripts/build-windows-sdk) && \
	  LAUNCHER_WINDOWS_SDK=$$sdk cmake --preset windows >/dev/null
	@cmake --build --preset windows -j $(JOBS)

# The check tests compare the Windows program's output with the Linux build's.
test-windows: windows build
	ctest --preset windows -j $(JOBS)

linux-disc: deps
	@sdk=$$(bash scripts/build-linux-sdk) && \
	  LAUNCHER_LINUX_SDK=$$sdk cmake --preset linux-disc >/dev/null
	@cmake --build --preset linux-disc -j $(JOBS)

# The images the tests make come from the dev build's launcher-check.
test-linux-disc: linux-disc build
	ctest --preset linux-disc -j $(JOBS)

bench: build
	bash bench/run

bench-windows: windows
	@cmake --build --preset windows -j $(JOBS) --target bench_startup_launcher bench_startup_plain bench_startup_bare
	bash bench/startup_windows.sh

fuzz: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	bash tests/fuzz/run $(FUZZ_SECONDS)

.PHONY: package screenshots
package: windows linux-disc
	@cmake --preset package -DLAUNCHER_WINDOWS_PROGRAM=$(abspath build/windows/launcher.exe) \
	  -DLAUNCHER_LINUX_PROGRAM=$(abspath build/linux-disc/launcher-linux) >/dev/null
	@cmake --build --preset package -j $(JOBS)
	cd build/package && cpack

screenshots: configure
	@cmake --build --preset dev -j $(JOBS) --target launcher write-page launcher-check
	bash scripts/make-screenshots build/dev/app/launcher docs
	/usr/bin/python3 tests/browser/page-test.py build/dev/tests/browser/write-page \
	  build/dev/check/launcher-check examples/demo-disc tests/fixtures/hostile --screenshots docs

clean:
	rm -rf build
