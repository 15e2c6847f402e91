#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UBSan, warnings in our
# own code as errors) and runs the whole ctest suite; tests labelled "gl" run under xvfb-run
# for a GL context.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/Tools/packages.sh"
quill_install_packages
build="$root/build-test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON -DQUILL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
export QUILL_NO_MESSAGEBOX=1
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
# The pooled global operator new is built only without the sanitizers; its own stress test
# runs from a small release build of the base library.
alloc="$root/build-test-allocator"
cmake -S "$root" -B "$alloc" -DCMAKE_BUILD_TYPE=Release -DQUILL_SANITIZE=OFF -DQUILL_GLOBAL_ALLOCATOR=ON -DQUILL_WERROR=ON >/dev/null
cmake --build "$alloc" -j"$(nproc)" --target QuillGlobalNewTests
"$alloc/Tests/QuillGlobalNewTests" || status=1
cd "$build"
# Leak checking stays on for our own code; the GL tests turn it off, since the X11, D-Bus and
# Mesa libraries keep allocations alive to the end of the process.
ASAN_OPTIONS="detect_leaks=1" ctest --output-on-failure -j"$(nproc)" -LE gl || status=1
if ctest -N -L gl | grep -q 'Total Tests: [1-9]'; then
  ASAN_OPTIONS="detect_leaks=0" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -L gl || status=1
fi
exit $status
