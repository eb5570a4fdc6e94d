#!/usr/bin/env bash
# The editor inside jalv.gtk3, a host nobody here wrote, on a private headless X server with
# JACK's dummy back end:
#   - it opens embedded in jalv's window at 560 x 285, showing the values jalv starts with;
#   - a preset chosen in jalv's menu (a change made by the host) moves the knobs whose values it
#     changes, and only those, and sets the LEDs;
#   - a drag on the Depth knob and clicks on Haas and Lo-fi reach the plug-in's ports, the Haas
#     click with feedback 0 and mix 100 %; the LEDs show the values.
# jalv.gtk3 prints no control values, so they are read back as jalv holds them for the plug-in:
# through its "Save Preset" menu, which writes every port's value to a Turtle file.
#
#   ui-jalv-proof.sh BUNDLES_DIR OUT_DIR
#
# BUNDLES_DIR holds quorvel.lv2 (it becomes LV2_PATH); OUT_DIR gets the screenshots, among them
# jalv-editor.png (the editor inside jalv on opening), and the logs.
set -euo pipefail

bundles=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
uri=urn:quorvel:chorus

# shellcheck source=../support/host-proof.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/host-proof.sh"
proof_begin jalv
tmp=$proof_tmp
need_tools Xvfb jackd jalv.gtk3 xdotool xwininfo xwd convert compare

# --- the host's world: X server, JACK, jalv.gtk3 ---------------------------------------------
start_xvfb 1280x800x24
start_jackd "quorvel-ui-$$" 256

# jalv saves presets under its home; depth 60 % and lo-fi on are in none of the bundle's presets,
# so that whichever preset is chosen later moves the Depth knob and darkens Lo-fi.
mkdir -p "$tmp/home"
HOME="$tmp/home" GSETTINGS_BACKEND=memory XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share" NO_AT_BRIDGE=1 \
  LV2_PATH="$bundles" jalv.gtk3 -c depth=60 -c lo_fi=1 "$uri" >"$tmp/jalv.log" 2>&1 &
jalv=$!
proof_started "$jalv"

# --- the editor embedded ---------------------------------------------------------------------
# The editor's window: the one window of 560 x 285 without children, inside jalv's "Quorvel".
editor_window() {
  local id
  for id in $(xwininfo -root -tree | awk '$0 ~ / 560x285\+/ && $0 ~ /has no name/ {print $1}'); do
    if xwininfo -children -id "$id" | grep '^ *0 children' >/dev/null; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# The chain of parents from a window up to the root.
ancestry() {
  local w=$1
  while [ "$w" != "0x0" ]; do
    w=$(xwininfo -children -id "$w" | awk '/Parent window id:/ {print $4}')
    printf '%d\n' "$w"
  done
}
# The editor's window inside jalv's window "Quorvel" (suil's plug is a window of its own at first,
# then taken into jalv's).
embedded() {
  editor=$(editor_window) || return 1
  top=$(xdotool search --all --pid "$jalv" --name '^Quorvel$' | head -n1)
  [ -n "$top" ] && ancestry "$editor" | grep -x "$top" >/dev/null
}
until_ok 20 editor_window >/dev/null || fail "no editor window appeared"
until_ok 10 embedded || fail "the editor's window is not inside jalv's window"

read -r ex ey width height < <(window_geometry "$editor")
[ "$width x $height" = "560 x 285" ] || fail "the editor is $width x $height, not 560 x 285"
echo "editor window $editor at $ex,$ey, 560 x 285, inside jalv's window $top"
read -r tx ty tw th < <(window_geometry "$top")

# --- the eyes: screenshots and pixels --------------------------------------------------------
shot() {  # NAME: the editor's pixels into $out/NAME.png
  xwd -root -silent | convert xwd:- -crop "560x285+$ex+$ey" +repage "png:$out/$1.png"
}
red_at() { pixel_at "$out/$1.png" "$2" "$3" | cut -d' ' -f1; }
green_at() { pixel_at "$out/$1.png" "$2" "$3" | cut -d' ' -f2; }
# differs SHOT_A SHOT_B X Y W H: the two shots differ in that rectangle.
differs() {
  local n
  n=$(compare -metric AE "$out/$1.png[${5}x${6}+${3}+${4}]" "$out/$2.png[${5}x${6}+${3}+${4}]" null: 2>&1 || true)
  [ "${n%% *}" != 0 ]
}

# Places in the editor (client coordinates): each knob's face (its centre +-30), each button's
# LED and click point.
declare -A knob_x=([cutoff]=79 [delay]=197 [depth]=291 [rate]=384 [feedback]=477 [mix]=477)
declare -A knob_y=([cutoff]=99 [delay]=99 [depth]=99 [rate]=99 [feedback]=99 [mix]=211)
declare -A button_x=([bass_mode]=60 [lo_fi]=178 [mono]=258 [stereo]=297 [dual]=336 [haas]=375)
button_y=187
knob_differs() { differs "$1" "$2" $((knob_x[$3] - 30)) $((knob_y[$3] - 30)) 60 60; }
led_lit() {  # SHOT BUTTON: 0 lit, 1 dark, 2 neither
  local r
  r=$(red_at "$1" $((button_x[$2] + 19)) $((button_y + 11)))
  if [ "$r" -gt 200 ]; then return 0; elif [ "$r" -lt 140 ]; then return 1; else return 2; fi
}
# A knob's cap is green while it can be turned, grey when not.
knob_enabled() { [ "$(green_at "$1" "${knob_x[$2]}" "${knob_y[$2]}")" -gt $(( $(red_at "$1" "${knob_x[$2]}" "${knob_y[$2]}") + 40 )) ]; }

# The LEDs of a shot against port values (lo_fi, bass_mode as 0/1, channel_mode 0..3).
check_leds() {  # SHOT BASS LOFI MODE
  local shot=$1 name want i
  for name in bass_mode lo_fi; do
    want=$2
    [ "$name" = lo_fi ] && want=$3
    led_lit "$shot" "$name" && lit=1 || lit=0
    [ "$lit" = "$want" ] || fail "$shot: the $name LED shows $lit, the value is $want"
  done
  i=0
  for name in mono stereo dual haas; do
    led_lit "$shot" "$name" && lit=1 || lit=0
    [ "$lit" = "$([ "$i" = "$4" ] && echo 1 || echo 0)" ] || fail "$shot: the $name LED shows $lit, the mode is $4"
    i=$((i + 1))
  done
}

# --- the mouse -------------------------------------------------------------------------------
at() { xdotool mousemove $((ex + $1)) $((ey + $2)); }
click_at() { at "$1" "$2"; xdotool click 1; sleep 0.3; }
click_button() { click_at $((button_x[$1] + 19)) $((button_y + 22)); }

# A menu of jalv's menu bar: the window that shows after a click on its title.
viewable_toplevels() {
  local id
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    if xwininfo -id "$id" | grep 'Map State: IsViewable' >/dev/null; then echo "$id"; fi
  done | sort
}
open_menu() {  # X_IN_TOP_WINDOW
  local before
  before=$(viewable_toplevels)
  xdotool mousemove $((tx + $1)) $((ty + 12)) click 1
  menu=""
  until_ok 5 find_new_window "$before" || fail "jalv's menu did not open"
}
find_new_window() {
  menu=$(comm -13 <(echo "$1") <(viewable_toplevels) | head -n1)
  [ -n "$menu" ]
}
menu_item() {  # N: click the N-th entry (0: "Save Preset...", 1: "Delete Current Preset...",
               # 2 and on: the presets); entries are 24.6 pixels apart, a separator after the second
  local mx my y
  read -r mx my _ _ < <(window_geometry "$menu")
  if [ "$1" -lt 2 ]; then y=$((13 + 25 * $1)); else y=$((63 + 25 * ($1 - 2))); fi
  xdotool mousemove $((mx + 60)) $((my + y)) click 1
}

# The plug-in's port values as jalv holds them: "symbol value" lines, through "Save Preset".
read_ports() {  # NAME
  local file="$tmp/home/Quorvel_$1.preset.lv2/$1.ttl" dialog dx dy
  open_menu 70
  menu_item 0
  until_ok 10 xdotool search --all --pid "$jalv" --name '^Save Preset$' >/dev/null || fail "no Save Preset dialog"
  dialog=$(xdotool search --all --pid "$jalv" --name '^Save Preset$' | head -n1)
  read -r dx dy _ _ < <(window_geometry "$dialog")
  xdotool mousemove $((dx + 400)) $((dy + 300))
  sleep 0.3
  xdotool type --delay 30 "$1"
  # The dialog takes Return once it has looked at the folder.
  local tries
  for tries in 1 2 3 4 5; do
    sleep 0.5
    xdotool key Return
    until_ok 2 test -s "$file" && break
  done
  test -s "$file" || fail "jalv saved no preset $1"
  sleep 0.3
  awk '/lv2:symbol/ {gsub(/[";]/, "", $2); s = $2} /pset:value/ {print s, $2}' "$file" | sort >"$out/$1.ports"
}
port() { awk -v s="$2" '$1 == s {print $2}' "$out/$1.ports"; }
# A switch's or the mode's port value as a whole number.
whole() { awk -v v="$(port "$1" "$2")" 'BEGIN {printf "%d", v + 0.5}'; }
same() { awk -v a="$1" -v b="$2" -v t="${3:-0.0001}" 'BEGIN {d = a - b; exit !(d <= t && d >= -t)}'; }
expect_port() {  # READING SYMBOL VALUE [TOLERANCE]
  local got
  got=$(port "$1" "$2")
  { [ -n "$got" ] && same "$got" "$3" "${4:-0.0001}"; } || fail "$1: $2 is '$got', expected $3"
  echo "  $2 = $got"
}

# --- 1. opening ------------------------------------------------------------------------------
opened_shown() { shot probe && led_lit probe lo_fi; }
until_ok 10 opened_shown || fail "the editor does not show jalv's opening values"
shot opening
xwd -root -silent | convert xwd:- -crop "${tw}x${th}+$tx+$ty" +repage "png:$out/jalv-editor.png"
check_leds opening 1 1 2
echo "opening: bass mode, lo-fi and Dual lit, as jalv's values say"

# --- 2. a preset chosen in jalv (a change made by the host) ----------------------------------
open_menu 70
menu_item 2
preset_shown() { shot probe && differs probe opening 0 0 560 285; }
until_ok 10 preset_shown || fail "choosing a preset changed nothing on the editor"
sleep 0.5
shot preset
read_ports preset
echo "jalv's first preset, as the plug-in holds it:"
sed 's/^/  /' "$out/preset.ports"
# It is one of the bundle's presets exactly: what the editor made of it changed none of its values.
matches_preset() {  # NAME: the reading holds that preset's value on every port it sets
  local symbol value
  while read -r symbol value; do
    same "$(port preset "$symbol")" "$value" 0.0001 || return 1
  done < <(awk -v want="<urn:quorvel:preset:$1>" '/^<urn:/ {name = $1} name == want && /lv2:symbol/ \
             {gsub(/[";]/, "", $2); s = $2} name == want && /pset:value/ {print s, $2}' "$bundles/quorvel.lv2/presets.ttl")
}
chosen=""
while read -r name; do
  matches_preset "$name" && chosen=$name
done < <(awk -F'[:>]' '/^<urn:quorvel:preset:/ {print $4}' "$bundles/quorvel.lv2/presets.ttl")
[ -n "$chosen" ] || fail "the plug-in holds none of the bundle's presets after one was chosen"
echo "  (the preset $chosen)"
# The opening values: the defaults with depth 60 % and lo-fi on.
declare -A opened=([bass_mode]=1 [cutoff]=100 [delay]=11.2 [depth]=60 [rate]=1 [feedback]=25 [channel_mode]=2
                   [lo_fi]=1 [mix]=100)
haas_then=$([ "$(whole preset channel_mode)" = 3 ] && echo 1 || echo 0)
for k in cutoff delay depth rate feedback mix; do
  changed=0
  same "$(port preset "$k")" "${opened[$k]}" 0.001 || changed=1
  # Haas takes feedback and mix over (and greys them); bass mode greys cutoff.
  if [ "$k" = feedback ] || [ "$k" = mix ]; then [ "$haas_then" = 1 ] && changed=1; fi
  if [ "$k" = cutoff ]; then same "$(port preset bass_mode)" 1 || changed=1; fi
  if [ "$changed" = 1 ]; then
    knob_differs opening preset "$k" || fail "the preset changed $k but its knob did not move"
  else
    ! knob_differs opening preset "$k" || fail "the preset left $k alone but its knob changed"
  fi
done
check_leds preset "$(whole preset bass_mode)" "$(whole preset lo_fi)" "$(whole preset channel_mode)"
echo "the knobs the preset changed moved, the others did not; the LEDs show its switches"

# --- 3. the user: a drag on Depth, clicks on Haas and Lo-fi ----------------------------------
# Pressed below left of the knob's centre, over the top, released at three o'clock: the knob's
# scale starts a fourteenth of a turn left of straight down and spans six sevenths of a turn,
# so three o'clock is (3/4 - 1/14) / (6/7) of it.
depth_expected=$(awk 'BEGIN {printf "%.4f", 100 * (0.75 - 1 / 14) / (6 / 7)}')
at $((knob_x[depth] - 20)) $((knob_y[depth] + 20))
xdotool mousedown 1
sleep 0.2
at $((knob_x[depth] - 25)) $((knob_y[depth] - 5)); sleep 0.1
at "${knob_x[depth]}" $((knob_y[depth] - 25)); sleep 0.1
at $((knob_x[depth] + 30)) "${knob_y[depth]}"; sleep 0.2
xdotool mouseup 1
sleep 0.3
click_button haas
click_button lo_fi
sleep 0.5
shot user
read_ports user
echo "after the drag and the two clicks, the plug-in holds:"
expect_port user depth "$depth_expected" 0.05
expect_port user channel_mode 3
expect_port user feedback 0
expect_port user mix 100
expect_port user lo_fi $((1 - $(whole preset lo_fi)))
for k in bass_mode cutoff delay rate; do expect_port user "$k" "$(port preset "$k")" 0.0001; done
check_leds user "$(whole user bass_mode)" "$(whole user lo_fi)" 3
{ ! knob_enabled user feedback && ! knob_enabled user mix; } ||
  fail "Haas leaves the feedback and mix knobs enabled"
knob_enabled user depth || fail "the Depth knob looks disabled"
echo "the LEDs show Haas and lo-fi; feedback and mix are held"
echo "PASS (screenshots in $out)"
