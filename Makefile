# The two commands of the README: `make play` and `make test`.
# Both install what is missing, configure once, build incrementally and run.

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
PLAY_ARGS  ?=
# ccache (when installed) reuses objects across checkouts: paths below this folder hash alike.
export CCACHE_BASEDIR ?= $(CURDIR)

WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080

.PHONY: all deps configure build test play bench clean web web-deps play-web

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The game in a browser: the WebAssembly build (its libraries are built once, outside the
# checkout), and a local kestrix-server that serves it with the game's API on the same origin.
web-deps:
	@scripts/install-web-deps

web: web-deps
	@JOBS=$(JOBS) scripts/build-web $(WEB_BUILD)

play-web: build web
	@scripts/play-web $(BUILD)/kestrix-server $(WEB_BUILD) $(WEB_PORT)

play: build
	@scripts/play $(BUILD)/kestrix $(PLAY_ARGS)

bench: build
	$(BUILD)/bench/kestrix_bench

clean:
	rm -rf $(BUILD) build-asan $(WEB_BUILD)
