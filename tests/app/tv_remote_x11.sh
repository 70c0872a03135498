#!/usr/bin/env bash
# The remote's keys from a real X server, in TV mode: Enter accepts the terms, Enter on the menu's
# focused PLAY starts a new player's first run, back (Escape) pauses it and Enter on the focused RESUME
# goes on. Each key is sent only once the game reports the control it
# should press as focused, so a screen that leaves the focus empty fails here.
# Usage: tv_remote_x11.sh RIDGELINE_BINARY
set -u
game=$1
. "$(dirname "$0")/x11_display.sh" tv_remote_x11

# The game only waits and reports; the keys come from outside, through the X server.
cat >"$work/script.txt" <<'SCRIPT'
wait-visible TermsPopup/Card/Accept 60
echo step terms
print-ui TermsPopup
expect-scene Menu
wait-visible MainScreen/Owned/MainPlayButton 60
frames 20
echo step menu
print-ui MainScreen
expect-scene Forest
wait-visible LevelHud/Hud/PauseButton 60
frames 20
echo step run
wait-visible PausePanel/Card/ResumeButton 60
frames 10
echo step paused
print-ui PausePanel
frames 300
expect-hidden PausePanel/Card/ResumeButton
echo step resumed
quit
SCRIPT
mkfifo "$work/out"
"$game" --tv --data-dir "$work/data" --script "$work/script.txt" >"$work/out" 2>"$work/err" &
game_pid=$!
exec 4<"$work/out"

# Reads the game's lines up to "step $1", then waits for the report of that step; the focused control
# must be the one whose path ends with $2 (empty: no check). Then sends the key $3.
press_at() {
  local step=$1 want=$2 key=$3 line seen="" found=""
  while IFS= read -r -t 120 line <&4; do
    echo "$line" >>"$work/log"
    [ -n "${TV_X11_TRACE:-}" ] && echo "$(date +%T.%N | cut -c1-12) ${line:0:90}"
    case "$line" in
      "step $step") seen=1; [ -z "$want" ] && { found=1; break; } ;;
      '{"path"'*)
        if [ -n "$seen" ] && python3 -c 'import json,sys; r=json.loads(sys.argv[1]); sys.exit(0 if r["focused"] and r["path"].endswith(sys.argv[2]) else 1)' "$line" "$want"; then
          found=1
          break
        fi ;;
    esac
  done
  [ -n "$seen" ] || { echo "tv_remote_x11: the game never reached the step \"$step\""; cat "$work/err"; exit 1; }
  [ -n "$found" ] || { echo "tv_remote_x11: at \"$step\" $want never had the focus"; tail -20 "$work/log"; exit 1; }
  # Keys go to the window under the pointer (no window manager).
  [ -n "${TV_X11_TRACE:-}" ] && echo "$(date +%T.%N | cut -c1-12) key $key"
  xdotool mousemove 640 360 key "$key"
}
press_at terms TermsPopup/Card/Accept Return
press_at menu MainScreen/Owned/MainPlayButton Return
press_at run "" Escape
press_at paused PausePanel/Card/ResumeButton Return
cat <&4 >>"$work/log"
wait "$game_pid"; rc=$?
[ "$rc" = 0 ] && grep -qx "step resumed" "$work/log" || rc=${rc/#0/1}
[ "$rc" = 0 ] || { echo "tv_remote_x11: the session stopped (exit $rc)"; tail -5 "$work/log"; cat "$work/err"; exit 1; }
echo "tv_remote_x11: terms, menu, run, pause and resume, all by the remote's keys"
