# The two commands of the README: `make run` and `make test`. The test and
# fuzz builds treat compiler warnings as errors. Installing: `make install`
# (PREFIX, DESTDIR), `make uninstall`, `make deb`.
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
INSTALL_DIR ?= build/install
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
DEB_DIR := build/deb
FUZZ_SECONDS ?= 600

.PHONY: run test deps release test-build fuzz-build fuzz install uninstall deb bench clean

run: deps release
	@if [ -x $(RELEASE_DIR)/editor/morva ]; then \
		exec $(RELEASE_DIR)/editor/morva $(ARGS); \
	else \
		$(RELEASE_DIR)/tools/picconv/picconv -h; \
		$(RELEASE_DIR)/tools/chartscale/chartscale -h; \
	fi

test: deps test-build fuzz-build
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(JOBS)

deps:
	@./scripts/install-deps

release:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

test-build:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVA_SANITIZE=ON -DMORVA_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# The fuzzing harnesses of fuzz/, built with clang in a configuration of their own.
fuzz-build:
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DMORVA_FUZZ=ON -DMORVA_TESTS=OFF -DMORVA_BENCH=OFF -DMORVA_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each harness searches for FUZZ_SECONDS; inputs that fail are kept in fuzz/crashes/.
fuzz: deps fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./fuzz/run-all $(FUZZ_DIR)

# The programs alone (no tests, benchmarks or GoogleTest) in build/install,
# with only the packages their build needs, built as the source tree's owner
# (so `sudo make install` leaves the tree the user's); then installed.
# Straight into the system (no DESTDIR), the desktop's caches of file types,
# menu entries and icons are brought up to date as well.
install:
	@./scripts/install-deps --build
	./scripts/install-tree build "$(INSTALL_DIR)" "$(PREFIX)" "$(JOBS)"
	./scripts/install-tree install "$(INSTALL_DIR)" "$(DESTDIR)" "$(PREFIX)"

# Removes what the last `make install` installed, as listed in its manifest
# (which names the files without DESTDIR), and the directories the installs
# made once they are left empty.
uninstall:
	./scripts/install-tree uninstall "$(INSTALL_DIR)" "$(DESTDIR)" "$(PREFIX)"

# The Debian package build/deb/morva_VERSION_ARCH.deb: a Release build for /usr
# with Debian's hardening flags, packed by CPack.
deb: deps
	eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
		CFLAGS="$$CPPFLAGS $$CFLAGS" CXXFLAGS="$$CPPFLAGS $$CXXFLAGS" \
		cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DMORVA_TESTS=OFF -DMORVA_BENCH=OFF -DCMAKE_STRIP=$(CURDIR)/packaging/strip
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack -G DEB

bench: deps release
	./bench/run-all

clean:
	rm -rf build
