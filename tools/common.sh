# Shared by tools/test and tools/run: packages, build, X screen, Wine prefix,
# log. Sourced, not run. QUILLORAS_BUILD_DIR picks another build folder
# (default: build/ of the repository); the Wine prefix lives inside it, never
# in ~/.wine.
set -euo pipefail

# The command as typed, for the log's header (sourcing without arguments
# leaves the script's own in "$@").
SCRIPT_NAME=$(basename "$0")
SCRIPT_COMMAND="tools/$SCRIPT_NAME${*:+ $*}"

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${QUILLORAS_BUILD_DIR:-$ROOT/build}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)

PACKAGES=(
    # cross compiler with the posix thread model (GoogleTest needs std::mutex)
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
    cmake ninja-build googletest python3
    # running and looking: 64-bit Wine, a private X screen, ALSA for the
    # captured sound, OCR of the menu bar and of the Russian balloons, PNG
    # screenshots
    wine wine64 xvfb libasound2 tesseract-ocr tesseract-ocr-eng tesseract-ocr-rus imagemagick
    # Wine's own fonts, which the wine package only recommends: without them
    # the caption buttons show Marlett's letters and dialogs get a wider
    # stand-in font than Wine's own (prepare_prefix puts them where this
    # Wine looks)
    fonts-wine
    # WAV files as another tool writes them, for the tests of track reading
    sox
)

note() { echo "== $*"; }

# Only one tools/test or tools/run at a time per build folder: they share its
# build tree, its Wine prefix and that prefix's wineserver. Once the folder
# is this script's, its log starts.
lock_build() {
    exec {BUILD_LOCK_FD}>"$BUILD/.tools.lock"
    if ! flock -n "$BUILD_LOCK_FD"; then
        note "waiting for another tools/test or tools/run on $BUILD"
        flock "$BUILD_LOCK_FD"
    fi
    open_log
}

# The whole output of the steps (package installation, configuring,
# building, Wine and its sound drivers) goes to one log per script, new on
# each run: build/logs/run.log, build/logs/test.log. The terminal gets what
# is being done and, when a step fails, that step's output.
LOG=
open_log() {
    mkdir -p "$BUILD/logs"
    LOG="$BUILD/logs/$SCRIPT_NAME.log"
    {
        echo "== $SCRIPT_COMMAND"
        echo "== started $(date '+%Y-%m-%d %H:%M:%S'), in $ROOT" \
             "at $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo 'an unknown commit')"
    } >"$LOG"
    note "$SCRIPT_COMMAND: the whole output goes to $LOG"
}

# Where the log ends now: what a step appends starts at this byte (1-based,
# as tail -c + counts).
log_end() {
    echo $(($(stat -c %s "$LOG") + 1))
}

# Shows on the terminal what the log got from byte FROM on, less ALSA's
# complaints about a missing sound card, and where the whole log is.
show_log_since() {
    tail -c +"$1" "$LOG" | grep -v '^ALSA lib ' >&2 || true
    note "the whole output is in $LOG"
}

# Runs a step with its output in the log only. When the step fails, its
# output is what the user needs: it is shown on the terminal.
logged() {
    local from status=0
    from=$(log_end)
    "$@" >>"$LOG" 2>&1 || status=$?
    if ((status != 0)); then
        note "failed with exit status $status: $*"
        show_log_since "$from"
    fi
    return "$status"
}

ensure_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    note "installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    logged "${sudo[@]}" apt-get update -q
    logged "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures once; afterwards the build tool itself notices what changed, so
# a second run without changes rebuilds nothing.
configure() {
    [ -f "$BUILD/build.ninja" ] && return 0
    note "configuring $BUILD"
    logged cmake -S "$ROOT" -B "$BUILD" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
}

# build_targets WHAT TARGET...: builds those targets (all when none is
# named). A failed build shows the failed steps with their compiler messages.
build_targets() {
    local what=$1 from targets=()
    shift
    (($# == 0)) || targets=(--target "$@")
    configure || return
    note "building $what"
    from=$(log_end)
    if ! cmake --build "$BUILD" "${targets[@]}" >>"$LOG" 2>&1; then
        note "the build failed:"
        tail -c +"$from" "$LOG" | failed_build_steps >&2
        note "the whole output is in $LOG"
        return 1
    fi
}

build_all() {
    build_targets everything
}

# Ninja's report of a failed build without the progress lines of the steps
# that went well: from the first failed step on, or all of it when no step
# failed (the build tool itself did).
failed_build_steps() {
    awk '/^\[[0-9]+\/[0-9]+\] / { next }
         /^FAILED: / { failed = 1 }
         { all[n++] = $0; if (failed) shown[m++] = $0 }
         END {
             if (m) for (i = 0; i < m; i++) print shown[i]
             else for (i = 0; i < n; i++) print all[i]
         }'
}

# Wine: the project's own 64-bit prefix, quiet, without the Mono and Gecko
# installers and without desktop menu entries.
export WINEPREFIX="$BUILD/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

XVFB_PID=
# A private X screen; Xvfb picks a free display number itself (-displayfd),
# so parallel runs cannot race for one.
start_xvfb() {
    local numberFile="$BUILD/.xvfb-display" i
    rm -f "$numberFile"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" </dev/null >>"$LOG" 2>&1 &
    XVFB_PID=$!
    for i in $(seq 100); do
        [ -s "$numberFile" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$numberFile" ]; then
        echo "Xvfb did not start; its messages are in $LOG" >&2
        return 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$numberFile")"
}

stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# Ends every process of this prefix (and only of this prefix) and its server.
stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# What the prefix must hold; a change here makes prepare_prefix apply it again.
PREFIX_SETTINGS='REGEDIT4

; A virtual desktop of a fixed size: a maximized window fills it the same
; way on every machine (window rectangle -4,-4 to 1284,1028).
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"

; Fixed 96 dpi, so that fonts and layout do not follow the X server.
[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000060

; A crashing program ends instead of waiting in a dialog for a user.
[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
'

# Where fonts-wine puts Wine's own fonts.
WINE_FONTS=/usr/share/wine/fonts

# Creates the prefix once, applies PREFIX_SETTINGS when they changed and
# links Wine's own fonts into it.
prepare_prefix() {
    local stamp="$WINEPREFIX/.quilloras-settings"
    if ! printf '%s' "$PREFIX_SETTINGS" | cmp -s - "$stamp"; then
        note "preparing the Wine prefix $WINEPREFIX"
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            logged wineboot -i
        fi
        local file="$BUILD/.prefix-settings.reg"
        printf '%s' "$PREFIX_SETTINGS" >"$file"
        logged wine regedit /S "$(dos_path "$file")"
        # The registry reaches the disk when the server ends.
        stop_wine
        printf '%s' "$PREFIX_SETTINGS" >"$stamp"
    fi
    link_wine_fonts
}

# Debian's Wine 8 looks for its own fonts at "<data dir>\../fonts", a path
# that names no folder, so it never finds them where fonts-wine installs
# them; it does load every font in the prefix's Windows fonts folder. Links
# there (kept up to date on every run, so that they follow the package)
# give it Marlett for the caption buttons and MS Sans Serif and Tahoma for
# the dialogs.
link_wine_fonts() {
    local folder="$WINEPREFIX/drive_c/windows/Fonts" font
    mkdir -p "$folder"
    for font in "$WINE_FONTS"/*; do
        [ -f "$font" ] && ln -sfn "$font" "$folder/"
    done
    return 0
}

# Starts the server and, through a program that keeps them up until the
# server ends, the prefix's services and the virtual desktop, all with their
# output going to the log, never to a pipe of ctest (see
# tests/e2e/tools/DesktopKeeper.cpp). Fails when the desktop is not the fixed
# 1280x1024.
start_wine_desktop() {
    wineserver -p </dev/null >>"$LOG" 2>&1
    local sizeFile="$BUILD/.desktop-size" i from
    rm -f "$sizeFile"
    from=$(log_end)
    wine "$BUILD/tests/e2e/e2e_desktop_keeper.exe" "$(dos_path "$sizeFile")" </dev/null >>"$LOG" 2>&1 &
    for i in $(seq 600); do
        [ -s "$sizeFile" ] && break
        sleep 0.1
    done
    local size
    size=$(tr -d '\n' <"$sizeFile" 2>/dev/null || true)
    if [ "$size" != 1280x1024 ]; then
        echo "The Wine desktop is '${size:-not there}', not the virtual desktop of 1280x1024" >&2
        show_log_since "$from"
        return 1
    fi
}

# "Z:\path\to\file" for a Unix path, as Wine maps "/".
dos_path() {
    local path=$1
    echo "Z:${path//\//\\}"
}
