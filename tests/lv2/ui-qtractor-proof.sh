#!/usr/bin/env bash
# The editor inside Qtractor 0.9.31, a host nobody here wrote, which calls the UI's idle function
# from its extension data without offering ui:idleInterface as a feature. Qtractor runs headless
# on a private X server with JACK's dummy back end and a stand-in for the ALSA sequencer (which a
# container lacks), on a session with the plug-in on an audio track that monitors its input, a
# sine from jack_simple_client:
#   - a double click on the plug-in in the track's plug-in list opens the editor, embedded in
#     Qtractor's plug-in window at 560 x 285, showing the session's values;
#   - a drag with the real pointer on the Mix knob, from 100 % down to 6.25 %, arrives: in the
#     recorded output the difference of the two channels (the wet part alone in Dual mode, so in
#     proportion to the mix) falls to about a sixteenth, and the session Qtractor then saves holds
#     Mix 6.25 and every other value as it was.
# Qtractor holds the value of a port under ui:touch and applies the last one written at the
# touch's release (its lv2_ui_port_write), so while the button is held the sound stays where it
# was, although the editor writes the knob's value at each idle call (the binding's tests show
# those writes); the level then is printed, not checked.
#
#   ui-qtractor-proof.sh BUNDLES_DIR OUT_DIR FAKE_ALSA_SEQ_SOURCE
#
# BUNDLES_DIR holds quorvel.lv2 (it becomes LV2_PATH); OUT_DIR gets qtractor-editor.png (the
# editor in Qtractor's plug-in window on opening), qtractor-screen.png (with Qtractor around it),
# the recording qtractor-drag.wav and the saved session qtractor-saved.qtr. FAKE_ALSA_SEQ_SOURCE
# is fake-alsa-seq.c of the shared test tools (tools/qtractor-headless), compiled here.
set -euo pipefail

bundles=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
fake_seq_source=$3
uri=urn:quorvel:chorus

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-lv2-qtractor.XXXXXX")
pids=()  # the X server, JACK and its clients, in the order started
qtractor=""
cleanup() {
  local i pid
  # Qtractor asks about a modified session on TERM; it is ours and has nothing to keep. The rest
  # go one by one, last started first, each waited for: a jackd stopped while it still reaps a
  # client killed just before keeps its place in JACK's table of servers (eight for the whole
  # machine), and jackd no longer starts once that is full.
  if [ -n "$qtractor" ]; then
    kill -KILL "$qtractor" 2>/dev/null || true
    wait "$qtractor" 2>/dev/null || true
    sleep 0.5
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    [ "$pid" = "$qtractor" ] && continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # The semaphores of the clients JACK saw end without saying goodbye.
  rm -f "/dev/shm/jack_sem.$(id -u)_${JACK_DEFAULT_SERVER:-none}_"*
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE  # so that the servers go with the script

fail() {
  echo "FAIL: $*" >&2
  for log in "$tmp"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# until SECONDS_MAX COMMAND...: retries COMMAND every 0.1 s; false when it never succeeded.
until_ok() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

for tool in Xvfb jackd jack_simple_client jack_connect jack_rec qtractor xdotool xwininfo xwd \
  convert sox cc; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup-deps.sh installs it)"
done
[ -f "$fake_seq_source" ] || fail "no $fake_seq_source (the shared test tools' qtractor-headless)"
cc -shared -fPIC -O2 "$fake_seq_source" -o "$tmp/fake-alsa-seq.so" 2>"$tmp/cc.log" ||
  fail "the ALSA sequencer stand-in does not build (libasound2-dev?)"

# --- the host's world: X server, JACK, the sine ----------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
until_ok 10 test -s "$tmp/display" || fail "Xvfb gave no display"
DISPLAY=":$(head -n1 "$tmp/display")"
export DISPLAY

export JACK_DEFAULT_SERVER="quorvel-lv2-qtractor-$$"
JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 \
  >"$tmp/jackd.log" 2>&1 &
pids+=($!)
until_ok 10 jack_lsp >/dev/null 2>&1 || fail "jackd did not start"
echo "JACK server $JACK_DEFAULT_SERVER"

jack_simple_client >"$tmp/sine.log" 2>&1 &
pids+=($!)
until_ok 10 sh -c 'jack_lsp | grep -qx jack_simple_client:output1' || fail "no sine client"

# --- the session: one audio track monitoring its input, Quorvel on it ------------------------
# Dual mode, so that the two channels differ by the wet part alone; the fastest sweep, so that a
# fraction of a second holds several of its periods.
mkdir -p "$tmp/session" "$tmp/home"
session="$tmp/session/proof.qtr"
param() { echo "      <param index=\"$1\" name=\"$2\">$3</param>"; }
{
  cat <<EOF
<!DOCTYPE qtractorSession>
<session name="proof" version="Qtractor 0.9.31">
 <properties>
  <directory>$tmp/session</directory>
  <sample-rate>48000</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <devices>
  <audio-engine>
   <audio-control>
    <transport-mode>duplex</transport-mode>
    <timebase>1</timebase>
   </audio-control>
   <audio-bus mode="duplex" name="Master">
    <monitor>0</monitor>
    <channels>2</channels>
    <auto-connect>0</auto-connect>
    <input-gain>1</input-gain>
    <input-panning>0</input-panning>
    <output-gain>1</output-gain>
    <output-panning>0</output-panning>
   </audio-bus>
  </audio-engine>
 </devices>
 <tracks>
  <track name="Track 1" type="audio">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
   </properties>
   <state>
    <mute>0</mute>
    <solo>0</solo>
    <record>0</record>
    <monitor>1</monitor>
    <gain>1</gain>
    <panning>0</panning>
   </state>
   <clips/>
   <plugins>
    <plugin type="LV2">
     <filename>$uri</filename>
     <index>0</index>
     <label>Quorvel</label>
     <preset></preset>
     <direct-access-param>-1</direct-access-param>
     <activated>1</activated>
     <configs/>
     <params>
EOF
  param 0 "Bass mode" 1
  param 1 Cutoff 100
  param 2 Delay 11.2
  param 3 Depth 50
  param 4 Rate 10
  param 5 Feedback 25
  param 6 "Channel mode" 2
  param 7 Lo-fi 0
  param 8 Mix 100
  param 9 Enabled 1
  cat <<EOF
     </params>
     <controllers/>
     <editor-pos>300,240</editor-pos>
     <form-pos>0,0</form-pos>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
EOF
} >"$session"

# --- Qtractor --------------------------------------------------------------------------------
started=$SECONDS
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache" \
  XDG_RUNTIME_DIR="$tmp/home" LD_PRELOAD="$tmp/fake-alsa-seq.so" LV2_PATH="$bundles" \
  qtractor "$session" >"$tmp/qtractor.log" 2>&1 &
qtractor=$!
pids+=("$qtractor")
window_of() { xdotool search --all --pid "$qtractor" --name "$1" 2>/dev/null | head -n1; }
main_shown() { main=$(window_of 'proof\.qtr') && [ -n "$main" ]; }
until_ok 30 main_shown || fail "Qtractor's main window did not appear"
until_ok 10 sh -c 'jack_lsp | grep -qx "Qtractor:Master/in_1"' || fail "Qtractor is not on JACK"
for port in in_1 in_2; do jack_connect jack_simple_client:output1 "Qtractor:Master/$port"; done
echo "Qtractor up with the session in $((SECONDS - started)) s"

geometry_of() {  # WINDOW: "x y width height" on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
                           /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# --- the editor, opened from the track's plug-in list ----------------------------------------
# The list sits in the bus column of the track's row; the plug-in is its first entry.
read -r mx my _ _ < <(geometry_of "$main")
xdotool mousemove $((mx + 180)) $((my + 180)) click --repeat 2 --delay 80 1
top=""
editor_top() { top=$(window_of '^Quorvel - Track 1') && [ -n "$top" ]; }
until_ok 10 editor_top || fail "a double click on the plug-in opened no editor window"
# The editor's own window: a child of Qtractor's plug-in window.
editor=""
embedded() {
  editor=$(xwininfo -children -id "$top" | awk '/^ +0x/ {print $1; exit}')
  [ -n "$editor" ] && xwininfo -id "$editor" | grep -q 'Map State: IsViewable'
}
until_ok 10 embedded || fail "no window inside Qtractor's plug-in window"
read -r ex ey width height < <(geometry_of "$editor")
[ "$width" = 560 ] && [ "$height" = 285 ] || fail "the editor is $width x $height, not 560 x 285"
parent=$(xwininfo -children -id "$editor" | awk '/Parent window id:/ {print $4}')
[ "$((parent))" = "$((top))" ] || fail "the editor's window is not inside Qtractor's"
echo "editor window $editor at $ex,$ey, 560 x 285, inside Qtractor's plug-in window $top"

shot() { xwd -id "$editor" -silent | convert xwd:- "png:$tmp/$1.png"; }
red_at() {  # SHOT X Y
  convert "$tmp/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),.*/\1/p' | head -n1
}
# The session's values shown: Dual's LED lit (the form starts on Mono), Mono's dark.
opened() {
  shot probe && [ "$(red_at probe 355 198)" -gt 200 ] && [ "$(red_at probe 277 198)" -lt 140 ]
}
until_ok 10 opened || fail "the editor does not show the session's values (Dual lit)"
xwd -id "$top" -silent | convert xwd:- "png:$out/qtractor-editor.png"
# The screen as a compositor would show it: Xvfb's root picture leaves Qtractor's own top-level
# windows other than the main one black, so the plug-in window's picture goes in at its place.
read -r tx ty _ _ < <(geometry_of "$top")
xwd -root -silent | convert xwd:- "$out/qtractor-editor.png" -geometry "+$tx+$ty" -composite \
  "png:$out/qtractor-screen.png"
echo "opening: the session's values shown; pictures $out/qtractor-editor.png, qtractor-screen.png"

# --- the drag, recorded ----------------------------------------------------------------------
# The Mix knob's centre; the scale starts a fourteenth of a turn left of straight down and spans
# six sevenths of a turn: pressed below right of the centre (93.75 %), held at the top (50 %),
# released below left (6.25 %).
kx=477 ky=211
at() { xdotool mousemove $((ex + kx + $1)) $((ey + ky + $2)); }
now() { date +%s.%N; }
jack_rec -f "$out/qtractor-drag.wav" -d 6 Qtractor:Master/out_1 Qtractor:Master/out_2 \
  >"$tmp/rec.log" 2>&1 &
recorder=$!
pids+=("$recorder")
t0=$(now)
sleep 1.2
at 20 20
t_press=$(now)
xdotool mousedown 1
sleep 0.5
at 28 0; sleep 0.05
at 20 -20; sleep 0.05
at 0 -28
t_top=$(now)
sleep 1.0
t_leave=$(now)
at -20 -20; sleep 0.05
at -28 0; sleep 0.05
at -20 20
sleep 0.5
t_release=$(now)
xdotool mouseup 1
wait "$recorder" || fail "jack_rec failed"

# The level of left minus right in a stretch of the recording, by wall-clock times (the
# recording starts a little after t0, so each stretch keeps well inside its hold).
level() {  # FROM TO (seconds since the epoch)
  local from length
  from=$(awk -v a="$1" -v t="$t0" 'BEGIN {printf "%.3f", a - t}')
  length=$(awk -v a="$2" -v b="$1" 'BEGIN {printf "%.3f", a - b}')
  awk -v f="$from" -v l="$length" 'BEGIN {exit !(f > 0 && l > 0.2 && f + l < 5.9)}' ||
    fail "the drag took too long for the recording ($from s + $length s)"
  sox "$out/qtractor-drag.wav" -n remix 1,2v-1 trim "$from" "$length" stat 2>&1 |
    awk '/^RMS +amplitude/ {print $3}'
}
plus() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a + b}'; }
before=$(level "$(plus "$t0" 0.3)" "$(plus "$t_press" -0.2)")
held=$(level "$(plus "$t_top" 0.3)" "$(plus "$t_leave" -0.2)")
after=$(level "$(plus "$t_release" 0.3)" "$(plus "$t_release" 1.3)")
echo "left minus right, RMS: mix 100 % $before; held at 50 % $held; released at 6.25 % $after"
awk -v a="$before" 'BEGIN {exit !(a > 0.02)}' || fail "no wet signal at mix 100 % ($before)"
ratio() { awk -v a="$1" -v b="$before" 'BEGIN {printf "%.3f", a / b}'; }
awk -v r="$(ratio "$after")" 'BEGIN {exit !(r >= 0.03 && r <= 0.1)}' ||
  fail "after the release the wet part is $(ratio "$after") of mix 100 %, not about 1/16"
echo "the drag arrived: $(ratio "$after") of the wet part at mix 100 % after the release" \
  "($(ratio "$held") while held at the top: Qtractor applies a touched port at the release)"

# --- the values Qtractor keeps: its saved session --------------------------------------------
# Save is enabled once the release has changed the session.
# A parameter's value in the session (Qtractor writes the attributes in either order).
value_of() { sed -n "s/.*<param [^>]*name=\"$1\"[^>]*>\([^<]*\)<.*/\1/p" "$session"; }
# Qtractor writes the file in place: it is read once whole.
saved() { grep -q '</session>' "$session" && [ "$(value_of Mix)" != 100 ]; }
for _ in 1 2 3 4 5; do
  xdotool windowfocus "$main" 2>/dev/null || true
  sleep 0.3
  xdotool key ctrl+s
  until_ok 3 saved && break
done
cp "$session" "$out/qtractor-saved.qtr"
saved || fail "Qtractor saved no new Mix ($(value_of Mix))"
declare -A expected=([Bass mode]=1 [Cutoff]=100 [Delay]=11.2 [Depth]=50 [Rate]=10 [Feedback]=25
                     [Channel mode]=2 [Lo-fi]=0 [Mix]=6.25)
for name in "${!expected[@]}"; do
  got=$(value_of "$name")
  # The release's angle is a whole pixel's: Mix within a twentieth of a percent.
  awk -v a="$got" -v b="${expected[$name]}" \
    'BEGIN {d = a - b; exit !(a != "" && d <= 0.05 && d >= -0.05)}' ||
    fail "Qtractor saved $name = '$got', expected ${expected[$name]}"
done
echo "Qtractor's saved session: Mix $(value_of Mix), the other eight as they were"
echo "PASS in $((SECONDS - started)) s after Qtractor's start"
