#!/usr/bin/env bash
# Installs what is missing, builds Vornaly twice (warnings as errors; then with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs the whole test suite on each build; then builds the GIF
# tests and the windows and skin widget tests a third time with ThreadSanitizer (painter threads)
# and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export QTWEBENGINE_DISABLE_SANDBOX=1
jobs=$(nproc)

cmake -S . -B build -G Ninja -DVORNALY_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitizer build runs everything but the end-to-end tests, which drive the real WebEngine.
cmake -S . -B build-asan -G Ninja -DVORNALY_WERROR=ON -DVORNALY_SANITIZE=ON -DVORNALY_E2E=OFF -DVORNALY_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Only the GIF test programs and the widget tests of the windows and the skin, where painters
# play in picture controls: the painter is the one part of the program with threads of its own.
# Qt itself is not instrumented; tests/tsan/qt.supp says what that hides, and why.
cmake -S . -B build-tsan -G Ninja -DVORNALY_WERROR=ON -DVORNALY_TSAN=ON -DVORNALY_E2E=OFF -DVORNALY_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target gif_paint_test gif_model_test windows_gui_tests skin_gui_tests
TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/unit/gif-paint/gif_paint_test
TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/unit/gif/gif_model_test
for gui in windows/windows_gui_tests skin/skin_gui_tests; do
    QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan/qt.supp" \
        "build-tsan/tests/gui/$gui"
done
