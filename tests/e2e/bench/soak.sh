#!/usr/bin/env bash
# The soak driver's short form: 100 steps of skin reloads, navigations and a render process
# killed, on a private display. It runs to its end, measures, and no message box came up; the long
# form is a benchmark run by hand (bench/soak/CMakeLists.txt).
source "$(dirname "$0")/../lib.sh"
e2e_setup
: "${VORNALY_BINARY_DIR:?VORNALY_BINARY_DIR must name the build folder}"
out="$E2E_DIR/soak.txt"
"$VORNALY_BINARY_DIR/bench/soak/vornaly-bench-soak" 100 "$E2E_DIR/soak.png" >"$out" 2>"$E2E_LOG" ||
    e2e_fail "the soak driver failed: $(cat "$out")"
cat "$out" >&2
grep -q "^     100 " "$out" || e2e_fail "no sample at step 100"
grep -q "message boxes 0$" "$out" || e2e_fail "a message box came up"
[ -s "$E2E_DIR/soak.png" ] || e2e_fail "no plot"
e2e_pass
