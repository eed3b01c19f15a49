#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: check-wine-window.sh PORTABLE [--runs N]
# The Windows build's own window (the windows platform, not offscreen) under Wine, in a Wine
# virtual desktop on Xvfb: PORTABLE is the portable folder that scripts/build-windows.sh made
# (ctest -L wine names it).
#  - the outer frame's top-left corner at 320,142, client 657x500, no sizing frame, minimise and
#    maximise boxes; a drag on the border resizes nothing; Qt is told the program is not DPI-aware
#    (Wine reports every window as DPI-aware, so only Qt's own log can show it);
#  - maximise shows Panel10 with the board at the top left, restore and minimise + restore give
#    back the same rectangle;
#  - the error report: title "sudoku-board", owned by the window, which it blocks, error icon,
#    the message and both choices; Enter (OK is the default) and Escape go on, Abort ends
#    with 0; closing the window ends with 0;
#  - without platforms/qwindows.dll: exit code 217 by itself, no message box waiting;
#  - every byte as a given, with a face in view that has a character map and no outline
#    metrics: Qt falls back to that face, and nothing crashes (Qt 6.4's own font engine reads
#    past the end of the metrics that GDI does not give: patches/qtbase/), and the board looks
#    the same without it.
# The window's state is read on the Windows side by tests/windows/window-probe.cpp, which the
# Windows build puts beside PORTABLE. When a start shows no window, the failure says whether
# the program runs or how it ended, the Wine server's last lines and where the screenshot is.
# shellcheck disable=SC2154 # the w_ variables are set by read_info
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# wait_for and has_ended, and start_xvfb; fail and note are this check's own, defined below.
# shellcheck source=tests/x11/session.sh
source "$top/tests/x11/session.sh"

portable=
runs=1
while (($#)); do
    case $1 in
        --runs) runs=${2:?--runs needs a number}; shift 2 ;;
        -*) echo "usage: $0 PORTABLE [--runs N]" >&2; exit 2 ;;
        *) portable=$1; shift ;;
    esac
done
[[ -n $portable ]] || { echo "usage: $0 PORTABLE [--runs N]" >&2; exit 2; }
portable=$(cd "$portable" 2>/dev/null && pwd) || { echo "FAIL: no folder $portable (run scripts/build-windows.sh)" >&2; exit 1; }
work=$(dirname "$portable")/wine-window
marlett=/usr/share/wine/fonts/marlett.ttf

fail() {
    echo "FAIL [wine window]: $*" >&2
    exit 1
}

note() {
    echo "[wine window] $*"
}

[[ -f $portable/sudoku-board.exe ]] || fail "no $portable/sudoku-board.exe (run scripts/build-windows.sh)"
for tool in Xvfb xdotool xwininfo import convert compare wine wineserver; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh --test installs it)"
done
[[ -f $marlett ]] || fail "no $marlett (Debian fonts-wine)"
mkdir -p "$work"

# The Windows build puts it beside the portable folder.
probe_exe=$(dirname "$portable")/window-probe.exe
[[ -f $probe_exe ]] || fail "no $probe_exe (run scripts/build-windows.sh)"

pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
    done
    wineserver -k 2>/dev/null
}
trap cleanup EXIT

# --- the display and the Wine prefix
start_xvfb "$work" 1600x1000x24 || fail "no X display"
pids+=("$xvfb_pid")
# shellcheck source=scripts/wine-prefix.sh
source "$top/scripts/wine-prefix.sh"

# A virtual desktop draws the frames as Windows does, large enough for Panel10; Marlett draws
# the caption buttons. A program that crashes ends, with no dialog waiting for a click.
cat >"$work/settings.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1366x800"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
EOF

# Makes the prefix $1 ours and starts its server.
prepare_prefix() {
    wine_environment "$1"
    wineserver -k 2>/dev/null # one left over from an interrupted run of ours
    # Our own server, detached, so that no wine command's output pipes stay open behind it.
    (exec wineserver -p) </dev/null >"$work/wineserver.log" 2>&1
    init_wine_prefix "$work/wineboot.log" || fail "wineboot failed: $(cat "$work/wineboot.log")"
    wine regedit /S "$(winepath -w "$work/settings.reg")" </dev/null >/dev/null 2>&1 || fail "regedit failed"
    cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
    # The desktop that wineboot started is not a virtual one: start the server anew, so that
    # the first program runs in the desktop just configured.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    (exec wineserver -p) </dev/null >>"$work/wineserver.log" 2>&1
}
prepare_prefix "$work/prefix"

probe() {
    wine "$probe_exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# --- the program
app_pid=
# Starts the program from the folder $1, with the environment variables that follow.
start_app() {
    local dir=$1
    shift
    rm -rf "$work/cwd"
    mkdir -p "$work/cwd" # no zadani.txt in it
    (cd "$work/cwd" && exec env "$@" wine "$dir/sudoku-board.exe") </dev/null >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    pids+=("$app_pid")
    probe wait Form1 60 || fail "no window \"Form1\" appeared within 60 s: $(no_window_report)"
}

# What the screen and the processes show when a start shows no window, so that a failure
# names its cause: whether the program still runs or how it ended, its standard error, the
# Wine server's last words and the screen.
no_window_report() {
    local status
    if ! has_ended "$app_pid"; then
        echo "the program still runs (pid $app_pid);"
    else
        status=0
        wait "$app_pid" || status=$?
        echo "the program ended with exit status $status;"
    fi
    echo "its standard error: $(tail -n 20 "$work/app.err")"
    echo "the Wine server's log ($work/wineserver.log), last lines: $(tail -n 20 "$work/wineserver.log")"
    import -window root "$work/no-window.png" 2>/dev/null && echo "the screen: $work/no-window.png"
    # shellcheck disable=SC2009 # every Wine process, whatever its name
    echo "Wine's processes: $(ps -eo pid=,stat=,etime=,args= | grep -i -e wine -e '\.exe' | grep -v grep | tr '\n' ';')"
}

# Waits for the program to end by itself and checks its exit code.
expect_exit() {
    local code=$1 what=$2 status
    wait_for 30 has_ended "$app_pid" || fail "$what: the program did not end"
    wait "$app_pid"
    status=$?
    ((status == code)) || fail "$what: exit code $status, expected $code: $(cat "$work/app.err")"
    note "$what: exit code $status"
}

# Sets the w_ variables (w_window, w_client, w_state, ...) from window-probe's info lines.
parse_info() {
    local key value
    while IFS='=' read -r key value; do
        key=${key//-/_}
        printf -v "w_$key" '%s' "$value"
    done <<<"$1"
}

# The w_ variables of the window titled $1.
read_info() {
    local info
    info=$(probe info "$1") && parse_info "$info"
}

info_is() {
    local name=w_$2
    read_info "$1" && [[ ${!name} == "$3" ]]
}

# Waits until the window's place, size and state have not changed for half a second, then
# sets the w_ variables.
settle() {
    local info
    info=$(probe settle "$1" 30) && parse_info "$info"
}

# The virtual desktop's X window: Windows screen coordinates start at its corner.
desktop_origin() {
    local corner
    corner=$(xwininfo -root -children 2>/dev/null | awk '/"Default - Wine desktop"/ { print $NF }')
    [[ $corner =~ ^\+(-?[0-9]+)\+(-?[0-9]+)$ ]] || return 1
    desk_x=${BASH_REMATCH[1]}
    desk_y=${BASH_REMATCH[2]}
}

# Prints the colour of the screen pixel at client coordinates $1,$2 of Form1 as rrggbb.
client_pixel() {
    import -window root "$work/screen.png" || fail "screenshot failed"
    local ox=${w_client_origin%,*} oy=${w_client_origin#*,}
    convert "$work/screen.png" -format "%[hex:p{$((desk_x + ox + $1)),$((desk_y + oy + $2))}]" info: \
        | tr 'A-F' 'a-f'
}

click_client() {
    local ox=${w_client_origin%,*} oy=${w_client_origin#*,}
    xdotool mousemove $((desk_x + ox + $1)) $((desk_y + oy + $2)) click 1
}

expect_normal() {
    wait_for 30 info_is Form1 state normal || fail "$1: the window is $w_state, not normal"
    settle Form1 || fail "$1: the window did not settle"
    [[ $w_client == 657x500 ]] || fail "$1: client $w_client, expected 657x500"
    [[ ${w_window%,*,*} == 320,142 ]] || fail "$1: outer top-left corner at ${w_window%,*,*}, expected 320,142"
    [[ $w_window == "$normal_window" ]] || fail "$1: window $w_window, expected $normal_window"
}

check_window() {
    start_app "$portable"
    settle Form1 || fail "the window did not settle"
    wait_for 30 desktop_origin || fail "no Wine desktop window on the X display"
    normal_window=$w_window
    expect_normal "at start"
    [[ $w_thickframe == 0 ]] || fail "the window has a sizing frame (style $w_style)"
    [[ $w_minimizebox == 1 && $w_maximizebox == 1 && $w_sysmenu == 1 ]] \
        || fail "minimise box $w_minimizebox, maximise box $w_maximizebox, system menu $w_sysmenu (style $w_style)"
    note "window $w_window, client $w_client, style $w_style"

    # A drag from the bottom-right corner, where a sizing frame would take it, at a hand's
    # pace (motions 30 ms apart, not all at once): Wine shows no state between the motions.
    local l t r b i
    IFS=, read -r l t r b <<<"$w_window"
    xdotool mousemove $((desk_x + r - 2)) $((desk_y + b - 2)) mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((desk_x + r - 2 + 20 * i)) $((desk_y + b - 2 + 15 * i))
        sleep 0.03
    done
    xdotool mouseup 1
    expect_normal "after a drag of the bottom-right corner"

    probe command Form1 maximize || fail "cannot post SC_MAXIMIZE"
    wait_for 30 info_is Form1 state maximized || fail "the window did not maximise"
    settle Form1 || fail "the maximised window did not settle"
    local cw=${w_client%x*} ch=${w_client#*x}
    ((cw >= 901 && ch >= 301)) || fail "maximised client $w_client does not reach Panel10"
    local colour
    colour=$(client_pixel 900 300)
    [[ $colour == "$frame_colour" ]] || fail "maximised: client 900,300 (Panel10) is #$colour, expected #$frame_colour"
    colour=$(client_pixel 108 200)
    [[ $colour == "$backdrop_colour" ]] \
        || fail "maximised: client 108,200 (the backdrop) is #$colour, expected #$backdrop_colour"
    note "maximised: client $w_client, Panel10 and the board seen"
    probe command Form1 restore || fail "cannot post SC_RESTORE"
    expect_normal "after restore"

    probe command Form1 minimize || fail "cannot post SC_MINIMIZE"
    wait_for 30 info_is Form1 state minimized || fail "the window did not minimise"
    probe command Form1 restore || fail "cannot post SC_RESTORE"
    expect_normal "after minimise and restore"
    note "maximise, minimise and restore keep the rectangle $normal_window"

    # The error report: the load button, with no zadani.txt in the working folder.
    local key
    for key in Return Escape; do
        read_info Form1
        click_client 49 60
        check_report
        xdotool key "$key"
        probe gone sudoku-board 30 || fail "$key did not close the report"
        wait_for 30 info_is Form1 enabled 1 || fail "the window stayed blocked after $key"
        has_ended "$app_pid" && fail "the program ended after $key"
        note "$key closes the report, the program goes on"
    done
    read_info Form1
    click_client 49 60
    check_report
    xdotool key Tab space # from OK, the default, to Abort
    expect_exit 0 "Abort"

    # Wine passes QT_ variables to the program only with the prefix WINE.
    start_app "$portable" WINEQT_LOGGING_RULES=qt.qpa.windows.debug=true WINEQT_FORCE_STDERR_LOGGING=1
    probe command Form1 close || fail "cannot post SC_CLOSE"
    expect_exit 0 "closing the window"
    grep -q 'setProcessDpiAwareness 0' "$work/app.err" \
        || fail "Qt was not told that the program is not DPI-aware (dpiawareness=0)"
    note "Qt was told dpiawareness=0"
}

check_report() {
    probe wait sudoku-board 30 || fail "no error report appeared"
    settle sudoku-board || fail "the report did not settle"
    [[ $w_owner == Form1 ]] || fail "the report's owner is \"$w_owner\", expected Form1"
    local l t r b
    IFS=, read -r l t r b <<<"$w_window"
    info_is Form1 enabled 0 || fail "the report does not block the window"
    # The pointer on the report, so that keys from X reach it.
    xdotool mousemove $((desk_x + l + 4)) $((desk_y + t + 4))
    # A message box puts its title, text and buttons on the clipboard at Ctrl+C.
    probe clear-clipboard || fail "cannot empty the clipboard"
    xdotool key ctrl+c
    local text=
    wait_for 30 clipboard_has "File not found." || fail "the report's text: $(probe clipboard)"
    text=$(probe clipboard)
    [[ $text == *"sudoku-board"* ]] || fail "the report's title is not sudoku-board: $text"
    [[ $text == *"File not found."$'\n\n'"Choose OK to go on, or Abort to end the program."* ]] \
        || fail "the report's text: $text"
    [[ $text == *OK*Abort* ]] || fail "the report's choices: $text"
    # The error icon: the only red in the report.
    import -window root "$work/screen.png" || fail "screenshot failed"
    local red
    red=$(convert "$work/screen.png" -crop "$((r - l))x$((b - t))+$((desk_x + l))+$((desk_y + t))" \
        -fx '(r > 0.6 && g < 0.4 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:)
    ((red >= 50)) || fail "no error icon in the report ($red red pixels)"
}

clipboard_has() {
    [[ $(probe clipboard) == *"$1"* ]]
}

check_no_platform_plugin() {
    local bare=$work/no-platform-plugin status
    rm -rf "$bare"
    cp -r "$portable" "$bare"
    rm -f "$bare/platforms/qwindows.dll"
    rm -rf "$work/cwd"
    mkdir -p "$work/cwd"
    # A message box would wait for a click: the timeout ends it with 124.
    (cd "$work/cwd" && timeout 60 wine "$bare/sudoku-board.exe") </dev/null >"$work/app.out" 2>"$work/app.err"
    status=$?
    ((status == 217)) || fail "without the platform plugin: exit code $status, expected 217: $(cat "$work/app.err")"
    local err
    err=$(tr -d '\r' <"$work/app.err")
    [[ $err == "sudoku-board: cannot start the window system: "* && $(wc -l <<<"$err") == 1 ]] \
        || fail "without the platform plugin, standard error says: $err"
    note "without the platform plugin: exit code 217, by itself: $err"
}


# --- the faces that text falls back to
# A face with a character map but no outline metrics, such as the colour-bitmap emoji face,
# crashes a stock Qt 6.4 when a load needs a fallback face (a byte without a glyph in Arial).
# In a prefix of its own that sees only Liberation (and DejaVu where installed) from the host,
# so that Qt's walk over the faces reaches the emoji face, which lies in its Fonts folder: every
# byte as a given, each puzzle in a new process, with Wine's heap checks (a read past a block's
# end meets its fill pattern and faults). The board is then the same without the emoji face.
emoji=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf

# The puzzles that hold every byte but the full stop, the line ends and Ctrl-Z, as givens.
write_byte_puzzles() {
    local byte cells=0 number=1 file
    rm -rf "$work/puzzles"
    mkdir -p "$work/puzzles"
    file=$work/puzzles/1
    for ((byte = 0; byte <= 255; byte++)); do
        case $byte in 10 | 13 | 26 | 46) continue ;; esac
        # shellcheck disable=SC2059 # the byte is the format: its \x escape
        printf "\\x$(printf %02x "$byte")" >>"$file"
        ((++cells % 9 == 0)) && printf '\n' >>"$file"
        if ((cells == 81)); then
            cells=0
            file=$work/puzzles/$((++number))
        fi
    done
    while ((cells > 0 && cells < 81)); do
        printf . >>"$file"
        ((++cells % 9 == 0)) && printf '\n' >>"$file"
    done
}

# Starts the program on puzzle $1, presses the load button and checks that it still runs;
# counts in bitmap_loads the puzzles for which Qt made a font engine of a face in $bitmap_faces.
load_puzzle() {
    local puzzle=$1 face
    start_app "$portable" WINEDEBUG=warn+heap WINEQT_FORCE_STDERR_LOGGING=1 \
        WINEQT_LOGGING_RULES=qt.qpa.fonts.debug=true
    cp "$puzzle" "$work/cwd/zadani.txt"
    settle Form1 || fail "puzzle $(basename "$puzzle"): the window did not settle"
    wait_for 30 desktop_origin || fail "no Wine desktop window on the X display"
    click_client 49 60
    # Laid out at once; the paint that follows draws every cell's glyphs.
    sleep 1
    settle Form1 || fail "puzzle $(basename "$puzzle"): the window went away after the load: $(no_window_report)"
    has_ended "$app_pid" && fail "puzzle $(basename "$puzzle"): the program ended after the load: $(no_window_report)"
    while IFS= read -r face; do
        [[ -z $face ]] && continue
        if grep -a -q "QWindowsFontEngine \"$face\"" "$work/app.err"; then
            ((++bitmap_loads))
            break
        fi
    done <<<"$bitmap_faces"
}

close_app() {
    probe command Form1 close || fail "cannot post SC_CLOSE"
    expect_exit 0 "$1"
}

check_fallback_faces() {
    [[ -f $emoji ]] || fail "no $emoji (Debian fonts-noto-color-emoji)"
    wineserver -k 2>/dev/null # the window check's prefix
    wineserver -w 2>/dev/null
    local dirs='<dir>/usr/share/fonts/truetype/liberation</dir>'
    [[ -d /usr/share/fonts/truetype/dejavu ]] && dirs+='<dir>/usr/share/fonts/truetype/dejavu</dir>'
    mkdir -p "$work/fontconfig-cache"
    printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n<fontconfig>%s<cachedir>%s</cachedir></fontconfig>\n' \
        "$dirs" "$work/fontconfig-cache" >"$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
    prepare_prefix "$work/fallback-prefix"
    write_byte_puzzles
    local fonts=$WINEPREFIX/drive_c/windows/Fonts puzzle round
    cp "$emoji" "$fonts/"
    bitmap_faces=$(probe bitmap-faces)
    [[ $bitmap_faces == *"Noto Color Emoji"* ]] \
        || fail "the prefix shows no face without outline metrics (\"$bitmap_faces\"): nothing to check"
    bitmap_loads=0
    for ((round = 1; round <= 2; round++)); do
        for puzzle in "$work"/puzzles/*; do
            load_puzzle "$puzzle"
            ((round == 1)) && board_shot "$work/with-emoji-$(basename "$puzzle").png"
            close_app "puzzle $(basename "$puzzle"), round $round, with the emoji face"
        done
    done
    ((bitmap_loads > 0)) || fail "no load fell back to a face without outline metrics" \
        "($bitmap_faces): nothing was checked"
    rm "$fonts/$(basename "$emoji")"
    bitmap_faces=$(probe bitmap-faces)
    [[ $bitmap_faces != *"Noto Color Emoji"* ]] || fail "the emoji face is still there after its removal"
    local differ name
    for puzzle in "$work"/puzzles/*; do
        name=$(basename "$puzzle")
        load_puzzle "$puzzle"
        board_shot "$work/without-emoji-$name.png"
        close_app "puzzle $name without the emoji face"
        differ=$(compare -metric AE "$work/with-emoji-$name.png" "$work/without-emoji-$name.png" null: 2>&1)
        [[ $differ == 0 ]] || fail "puzzle $name: the board differs with and without the emoji face" \
            "in $differ pixels ($work/with-emoji-$name.png, $work/without-emoji-$name.png)"
    done
    local puzzles=("$work"/puzzles/*)
    note "every byte as a given, ${#puzzles[@]} puzzles twice: $bitmap_loads loads fell back to a face" \
        "without outline metrics, no crash, the same board without the emoji face"
    unset FONTCONFIG_FILE
}

# The client area of Form1, as the screen shows it.
board_shot() {
    read_info Form1 || fail "no window Form1 for the screenshot"
    local ox=${w_client_origin%,*} oy=${w_client_origin#*,}
    import -window root -crop "657x500+$((desk_x + ox))+$((desk_y + oy))" +repage "$1" \
        || fail "screenshot failed"
}

frame_colour=$(probe syscolor 6)     # COLOR_WINDOWFRAME, Panel10
backdrop_colour=$(probe syscolor 21) # COLOR_3DDKSHADOW, the board's backdrop
for ((run = 1; run <= runs; run++)); do
    ((runs > 1)) && note "run $run of $runs"
    check_window
    check_no_platform_plugin
done
check_fallback_faces
note "passed"
