#!/usr/bin/env bash
# A quick click from a real X server (press and release sent back to back, as a touchpad's
# tap-to-click does) must press the terms' Accept button, a second one the menu's PLAY, and a third
# the PLAY of the first world's card.
# Usage: quick_click_x11.sh RIDGELINE_BINARY
set -u
game=$1
. "$(dirname "$0")/x11_display.sh" quick_click_x11

cat >"$work/script.txt" <<'SCRIPT'
wait-visible TermsPopup/Card/Accept 60
print-ui TermsPopup/Card/Accept
expect-scene Menu
wait 2
print-ui
wait 2
print-ui WorldScreen
expect-scene Forest
quit
SCRIPT
# A player who has driven before: PLAY opens the worlds (a new player's goes straight into the run).
"$game" drive --world Forest --vehicle 0 --autodrive --headless --seed 1 --data-dir "$work/data" >/dev/null 2>&1 ||
  { echo "quick_click_x11: the first drive failed"; exit 1; }
# The game only waits; the clicks come from outside, through the X server.
mkfifo "$work/out"
"$game" --data-dir "$work/data" --script "$work/script.txt" >"$work/out" 2>"$work/err" &
game_pid=$!
exec 4<"$work/out"

# Centre of the first row whose text is $1, read from print-ui's lines.
click_row() {
  local want=$1 line
  while IFS= read -r -t 90 line <&4; do
    echo "$line" >>"$work/log"
    case "$line" in
      *'"text":"'"$want"'"'*'"kind":"button"'* | *'"kind":"button","text":"'"$want"'"'*)
        read -r x y < <(python3 -c 'import json,sys; r=json.loads(sys.argv[1])["rect"]; print(r["x"]+r["w"]//2, r["y"]+r["h"]//2)' "$line")
        xdotool mousemove --sync "$x" "$y" click 1
        return 0 ;;
    esac
  done
  return 1
}
click_row Accept || { echo "quick_click_x11: no Accept button reported"; cat "$work/err"; exit 1; }
click_row PLAY || { echo "quick_click_x11: the quick click on Accept did not reach a menu with PLAY"; cat "$work/err"; exit 1; }
click_row PLAY || { echo "quick_click_x11: the quick click on PLAY did not open the worlds"; cat "$work/err"; exit 1; }
cat <&4 >>"$work/log" &
wait "$game_pid"; rc=$?
[ "$rc" = 0 ] || { echo "quick_click_x11: the quick click on PLAY did not start the run (exit $rc)"; cat "$work/err"; exit 1; }
echo "quick_click_x11: both quick clicks pressed their buttons"
