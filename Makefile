# The two ways in: `make play` starts the game, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS :=
ifeq ($(CI),true)
CMAKE_FLAGS += -DKNOCKABOUT_WERROR=ON
endif

.PHONY: play test deps build

play: build
	./build/knockabout

test: build
	ctest --preset release -j $(JOBS)

deps:
	./tools/install-deps.sh

build: deps
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)
