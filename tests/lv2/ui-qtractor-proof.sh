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

# shellcheck source=../support/host-proof.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/host-proof.sh"
proof_begin lv2-qtractor
tmp=$proof_tmp
need_tools Xvfb jackd jack_simple_client jack_connect jack_rec qtractor xdotool xwininfo xwd \
  convert sox cc
qtractor_prepare "$fake_seq_source"

# --- the host's world: X server, JACK, the sine ----------------------------------------------
start_xvfb 1280x800x24
start_jackd "quorvel-lv2-qtractor-$$" 256
echo "JACK server $JACK_DEFAULT_SERVER"

jack_simple_client >"$tmp/sine.log" 2>&1 &
proof_started $!
until_ok 10 sh -c 'jack_lsp | grep -qx jack_simple_client:output1' || fail "no sine client"

# --- the session: one audio track monitoring its input, Quorvel on it ------------------------
# Dual mode, so that the two channels differ by the wet part alone; the fastest sweep, so that a
# fraction of a second holds several of its periods.
mkdir -p "$tmp/session"
session="$tmp/session/proof.qtr"
param() { echo "      <param index=\"$1\" name=\"$2\">$3</param>"; }
params=$(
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
)
qtractor_session proof "$tmp/session" 1 "" "   <clips/>" "\
    <plugin type=\"LV2\">
     <filename>$uri</filename>
     <index>0</index>
     <label>Quorvel</label>
     <preset></preset>
     <direct-access-param>-1</direct-access-param>
     <activated>1</activated>
     <configs/>
     <params>
$params
     </params>
     <controllers/>
     <editor-pos>300,240</editor-pos>
     <form-pos>0,0</form-pos>
    </plugin>" >"$session"

# --- Qtractor --------------------------------------------------------------------------------
started=$SECONDS
LV2_PATH="$bundles" qtractor_start "$session"
qtractor=$qtractor_pid main=$qtractor_window
window_of() { xdotool search --all --pid "$qtractor" --name "$1" 2>/dev/null | head -n1; }
for port in in_1 in_2; do jack_connect jack_simple_client:output1 "Qtractor:Master/$port"; done
echo "Qtractor up with the session in $((SECONDS - started)) s"

# --- the editor, opened from the track's plug-in list ----------------------------------------
# The list sits in the bus column of the track's row; the plug-in is its first entry.
read -r mx my _ _ < <(window_geometry "$main")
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
read -r ex ey width height < <(window_geometry "$editor")
[ "$width x $height" = "560 x 285" ] || fail "the editor is $width x $height, not 560 x 285"
parent=$(xwininfo -children -id "$editor" | awk '/Parent window id:/ {print $4}')
[ "$((parent))" = "$((top))" ] || fail "the editor's window is not inside Qtractor's"
echo "editor window $editor at $ex,$ey, 560 x 285, inside Qtractor's plug-in window $top"

shot() { xwd -id "$editor" -silent | convert xwd:- "png:$tmp/$1.png"; }
red_at() { pixel_at "$tmp/$1.png" "$2" "$3" | cut -d' ' -f1; }  # SHOT X Y
# The session's values shown: Dual's LED lit (the form starts on Mono), Mono's dark.
opened() {
  shot probe && [ "$(red_at probe 355 198)" -gt 200 ] && [ "$(red_at probe 277 198)" -lt 140 ]
}
until_ok 10 opened || fail "the editor does not show the session's values (Dual lit)"
xwd -id "$top" -silent | convert xwd:- "png:$out/qtractor-editor.png"
# The screen as a compositor would show it: Xvfb's root picture leaves Qtractor's own top-level
# windows other than the main one black, so the plug-in window's picture goes in at its place.
read -r tx ty _ _ < <(window_geometry "$top")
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
proof_started "$recorder"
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
proof_ended "$recorder"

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
