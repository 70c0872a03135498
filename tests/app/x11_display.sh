# Sourced by the tests that drive the game through a real X server: `. x11_display.sh NAME`.
# Checks the tools, makes $work (removed at exit with the game, $game_pid once set, and the server),
# starts Xvfb on a free display of its own choosing and points the game's SDL and sound at it.
x11_name=$1
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$x11_name: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
game_pid=
trap 'kill $game_pid "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$x11_name: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset SDL_VIDEODRIVER
export ALSOFT_DRIVERS=null
