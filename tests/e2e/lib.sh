# End-to-end harness: the built program in a private folder with its own config.ini and skins,
# on a private Xvfb display, watched through its log. Source it from a test script:
#
#   source "$(dirname "$0")/../lib.sh"   (scripts live in a subfolder per area: app/, skin/, ...)
#   e2e_setup                             # private folder + display; cleaned up on exit
#   e2e_install_default                   # program, the repository's config.ini and skins/
#   e2e_start [arguments...]              # starts it; log lines go to $E2E_LOG
#   e2e_wait_log "page loaded:"           # waits (timeout) for a log line holding the text
#   wid=$(e2e_wait_window "Vornaly")      # waits for a mapped window with exactly that name
#   e2e_key "$wid" Escape                 # focuses the window and types a key (xdotool)
#   e2e_wait_exit; [ "$E2E_STATUS" = 0 ]  # waits for the program to end
#   e2e_stop                              # ends it (to start it again)
#   e2e_start_window_manager              # twm on the display, for what needs a window manager
#   e2e_pass
#
# CTest passes VORNALY_BIN (the built program) and VORNALY_SOURCE_DIR. Waiting is always by
# condition with a timeout; on failure the program's log is printed.
set -euo pipefail

: "${VORNALY_BIN:?VORNALY_BIN must name the built program}"
: "${VORNALY_SOURCE_DIR:?VORNALY_SOURCE_DIR must name the source tree}"
E2E_TIMEOUT=${E2E_TIMEOUT:-60}   # seconds for each wait
E2E_DIR=""
E2E_APP=""       # the folder holding the program copy and its config.ini
E2E_WORK=""      # the current directory the program starts in
E2E_LOG=""
E2E_PID=""
E2E_STATUS=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_HTTPD_PID=""
E2E_HTTP_URL=""  # the address of the server e2e_start_httpd started

e2e_log() { echo "e2e: $*" >&2; }

e2e_fail()
{
    echo "FAIL: $*" >&2
    if [ -n "$E2E_LOG" ] && [ -f "$E2E_LOG" ]; then
        echo "---- program log ----" >&2
        grep -v -E '^\s*\*|^$|GL Type|Surface|QSG|Using |Init Parameters|qt.webenginecontext' "$E2E_LOG" | tail -n 80 >&2 || true
        echo "---------------------" >&2
    fi
    exit 1
}

e2e_pass() { echo "PASS: $(basename "$0")"; exit 0; }

_e2e_cleanup()
{
    if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
    fi
    if [ -n "$E2E_HTTPD_PID" ]; then
        kill "$E2E_HTTPD_PID" 2>/dev/null || true
        wait "$E2E_HTTPD_PID" 2>/dev/null || true
    fi
    if [ -n "$E2E_WM_PID" ]; then
        kill "$E2E_WM_PID" 2>/dev/null || true
        wait "$E2E_WM_PID" 2>/dev/null || true
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
}

# A private folder and a private X display (Xvfb picks a free display number itself).
e2e_setup()
{
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vornaly-e2e.XXXXXX")
    trap _e2e_cleanup EXIT
    E2E_APP="$E2E_DIR/app"
    E2E_WORK="$E2E_DIR/work"
    E2E_LOG="$E2E_DIR/program.log"
    mkdir -p "$E2E_APP" "$E2E_WORK"

    local fifo="$E2E_DIR/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local number=""
    read -r -t 30 number <"$fifo" || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    export QTWEBENGINE_DISABLE_SANDBOX=1
    export QT_LOGGING_RULES="vornaly.*=true"
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    # Private configuration folders: no config.ini of the machine or the user reaches the program.
    export XDG_CONFIG_HOME="$E2E_DIR/config-home" XDG_CONFIG_DIRS="$E2E_DIR/config-dirs"
    export XDG_DATA_HOME="$E2E_DIR/data-home"
}

# The usual start of a script: a private folder and display, and the program installed there.
e2e_setup_program()
{
    e2e_setup
    e2e_install_program
}

# The program beside its own config.ini (the program finds it through its own path, so it is a
# copy, or a hard link where the file system allows it), with its music player beside it.
e2e_install_program()
{
    local f
    for f in vornaly vornaly-music; do
        ln "$(dirname "$VORNALY_BIN")/$f" "$E2E_APP/$f" 2>/dev/null || cp "$(dirname "$VORNALY_BIN")/$f" "$E2E_APP/$f"
    done
}

# config.ini with the given text (Windows line ends, as a user would write it on Windows).
e2e_write_config()
{
    printf '%s\n' "$@" | sed 's/$/\r/' >"$E2E_APP/config.ini"
}

# A copy of a skin folder of the repository under the program folder: e2e_install_skin default
e2e_install_skin()
{
    mkdir -p "$E2E_APP/skins"
    cp -r "$VORNALY_SOURCE_DIR/skins/$1" "$E2E_APP/skins/$1"
}

e2e_install_default()
{
    e2e_install_program
    cp "$VORNALY_SOURCE_DIR/config.ini" "$E2E_APP/config.ini"
    e2e_install_skin default
}

e2e_start()
{
    : >"$E2E_LOG"
    (cd "$E2E_WORK" && exec "$E2E_APP/vornaly" "$@") >>"$E2E_LOG" 2>&1 &
    E2E_PID=$!
    e2e_log "started pid $E2E_PID: vornaly $*"
}

# Polls a command until it succeeds; false after the timeout.
e2e_until()
{
    local timeout=$1
    shift
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

_e2e_log_has() { grep -F -q -- "$1" "$E2E_LOG"; }

e2e_wait_log()
{
    e2e_until "${2:-$E2E_TIMEOUT}" _e2e_log_has "$1" || e2e_fail "no log line with: $1"
}

e2e_log_has() { _e2e_log_has "$1"; }

_e2e_find_window()
{
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep -q . 
}

# Prints the id of a mapped window named exactly $1.
e2e_wait_window()
{
    e2e_until "${2:-$E2E_TIMEOUT}" _e2e_find_window "$1" || e2e_fail "no window named: $1"
    xdotool search --onlyvisible --name "^$1\$" | head -n 1
}

# Focuses a window (there is no window manager) and types keys into it.
e2e_key()
{
    local wid=$1
    shift
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    xdotool key --clearmodifiers "$@"
}

_e2e_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }

# Waits for the program to end; its exit status in E2E_STATUS.
e2e_wait_exit()
{
    e2e_until "${1:-$E2E_TIMEOUT}" _e2e_ended || e2e_fail "the program did not end"
    set +e
    wait "$E2E_PID"
    E2E_STATUS=$?
    set -e
    E2E_PID=""
}

# Ends the program started last and waits for it, so that the test can start it again.
e2e_stop()
{
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
}

# A small window manager (twm) on the private display, for what only a window manager does
# (iconify a window). It places new windows itself and never grabs the server.
_e2e_wm_ready() { xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q '='; }
_e2e_wm_settled() { _e2e_wm_ready || ! kill -0 "$E2E_WM_PID" 2>/dev/null; }
e2e_start_window_manager()
{
    printf '%s\n' 'RandomPlacement' 'NoGrabServer' 'TitleFont "fixed"' 'ResizeFont "fixed"' \
        'MenuFont "fixed"' 'IconFont "fixed"' 'IconManagerFont "fixed"' >"$E2E_DIR/twmrc"
    local try
    for try in 1 2 3; do
        LC_ALL=C twm -f "$E2E_DIR/twmrc" >"$E2E_DIR/twm.log" 2>&1 &
        E2E_WM_PID=$!
        e2e_until 30 _e2e_wm_settled || true
        _e2e_wm_ready && return 0
        e2e_log "twm try $try: $(tail -n 1 "$E2E_DIR/twm.log")"
        kill "$E2E_WM_PID" 2>/dev/null || true
        wait "$E2E_WM_PID" 2>/dev/null || true
        E2E_WM_PID=""
    done
    e2e_fail "twm did not start: $(tail -n 5 "$E2E_DIR/twm.log")"
}

# With no skin package the open dialog appears: Escape cancels it, " Thank you, ByeBye. " is
# shown, and Enter ends the program with status 0.
e2e_cancel_chooser_and_end()
{
    local dialog box
    dialog=$(e2e_wait_window "Open Resourse File")
    e2e_key "$dialog" Escape
    e2e_wait_log "message box:  Thank you, ByeBye. "
    box=$(e2e_wait_window "vornaly")
    e2e_key "$box" Return
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
}

e2e_expect_running()
{
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended unexpectedly"
}

# The whole screen as a PNG.
e2e_screenshot() { import -window root "$1"; }

# Number of mapped windows of the program (menus and dialogs included).
e2e_window_count() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l; }

_e2e_more_windows() { [ "$(e2e_window_count)" -gt "$1" ]; }

# Waits until the program maps more windows than $1.
e2e_wait_more_windows()
{
    e2e_until "${2:-$E2E_TIMEOUT}" _e2e_more_windows "$1" || e2e_fail "no further window appeared"
}

# A web server on 127.0.0.1 for the program to load from, ended with the test:
#   e2e_start_httpd /slow.htm 20000 page.htm [PATH DELAY_MS FILE ...]   (then $E2E_HTTP_URL/slow.htm)
_e2e_httpd_ready() { [ -s "$E2E_DIR/httpd.url" ]; }
e2e_start_httpd()
{
    : "${VORNALY_BINARY_DIR:?VORNALY_BINARY_DIR must name the build folder}"
    "$VORNALY_BINARY_DIR/tests/e2e/tools/vornaly-e2e-httpd" "$@" >"$E2E_DIR/httpd.url" 2>"$E2E_DIR/httpd.log" &
    E2E_HTTPD_PID=$!
    e2e_until 30 _e2e_httpd_ready || e2e_fail "the test web server did not start: $(cat "$E2E_DIR/httpd.log")"
    E2E_HTTP_URL=$(head -n 1 "$E2E_DIR/httpd.url")
}
