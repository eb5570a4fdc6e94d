#!/usr/bin/env bash
# The CLAP plug-ins in Qtractor 0.9.31, headless: a private Xvfb, a JACK server of its own on the
# dummy back end and the team's stand-in for the ALSA sequencer (which a container lacks).
#
#   qtractor.sh scan MODULE [--gui]
#     Qtractor's own scanner lists both plug-ins with their ports and nine parameters (and an
#     editor).
#   qtractor.sh play MODULE INDEX PRESET QUORVEL PRESETS COMPARE FAKE_SEQ_C OUT [--editor]
#     A session with plug-in INDEX of the module on an audio track, its settings a preset's saved
#     state (the only way settings reach a CLAP in Qtractor), plays a clip through it; JACK's
#     recorder takes Qtractor's master output, which must be quorvel render's output of the clip
#     with that preset within 1e-3 (and far from the defaults' sound). Then the session is saved
#     with Save As, and the saved file holds the same state and, reopened, sounds the same. With
#     --editor, the plug-in's editor opens embedded in Qtractor's window at 560 x 285 and shows
#     exactly what quorvel editor draws for the preset; screenshots go into OUT.
set -euo pipefail

# shellcheck source=../support/host-proof.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/host-proof.sh"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan

scan() {  # module [--gui]
  local module=$1 flags='' listing
  [ "${2:-}" = --gui ] && flags=GUI
  listing=$(echo "CLAP:$module" | timeout 60 "$scanner" 2>&1) || fail "the scanner failed: $listing"
  echo "$listing"
  # type|name|audio in:out|MIDI in:out|parameters in:out|flags|file|index|id
  local name ports index line
  for want in "Quorvel|1:2|0" "Quorvel (stereo in)|2:2|1"; do
    IFS='|' read -r name ports index <<<"$want"
    line=$(awk -F'|' -v n="$name" -v i="$index" '$1 == "CLAP" && $2 == n && $8 == i' <<<"$listing")
    [ -n "$line" ] || fail "the scanner does not list '$name' as plug-in $index"
    IFS='|' read -r -a f <<<"$line"
    [ "${f[2]}" = "$ports" ] || fail "$name: audio ports ${f[2]}, not $ports"
    [ "${f[3]}" = "0:0" ] || fail "$name: MIDI ports ${f[3]}"
    [ "${f[4]}" = "9:0" ] || fail "$name: parameters ${f[4]}, not 9:0"
    [ "${f[6]}" = "$module" ] || fail "$name: file ${f[6]}"
    [ -z "$flags" ] || [[ ",${f[5]}," == *",$flags,"* ]] || fail "$name: flags ${f[5]}, no $flags"
  done
}

if [ "${1:-}" = scan ]; then
  shift
  scan "$@"
  exit 0
fi
[ "${1:-}" = play ] || { echo "usage: $0 scan|play ..." >&2; exit 2; }
module=$2 index=$3 preset=$4 quorvel=$5 presets=$6 compare_tool=$7 fake_seq=$8 out=$9
editor=${10:-}
state_file=$presets/$preset.qrvl
[ -f "$state_file" ] || fail "no saved state for preset $preset ($state_file)"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

proof_begin qtractor
proof_logs_to=$out  # what the programs said, for a failure's reader
work=$proof_tmp
qtractor_prepare "$fake_seq"
start_xvfb 1280x1024x24
start_jackd "quorvel-qtractor-$$" 1024

# The clip: silence before and after the sound, so that Qtractor's muted and ramped first frames
# after play and the recording's start fall on silence.
sox -n -r 48000 -c 1 -e floating-point -b 32 "$work/clip.wav" \
  synth 2 sawtooth 55 sawtooth 41.2 gain -22 pad 0.5 1
"$quorvel" -q render "$work/clip.wav" "$work/expected.wav" --preset "$preset" --tail 0
"$quorvel" -q render "$work/clip.wav" "$work/defaults.wav" --tail 0

# Qt's compressed form of the state: a 4-byte big-endian length, then zlib, in base64.
encoded=$(python3 -c 'import sys, zlib, base64, struct
b = open(sys.argv[1], "rb").read()
print(base64.b64encode(struct.pack(">I", len(b)) + zlib.compress(b)).decode())' "$state_file")
label=$(echo "CLAP:$module" | "$scanner" 2>/dev/null | awk -F'|' -v i="$index" '$8 == i {print $2}')
[ -n "$label" ] || fail "the scanner lists no plug-in $index"
frames=$(soxi -s "$work/clip.wav")

mkdir -p "$work/session"
qtractor_session quorvel "$work/session" 0 "\
 <files>
  <audio-list>
   <file name=\"clip\">$work/clip.wav</file>
  </audio-list>
 </files>" "\
   <clips>
    <clip name=\"clip\">
     <properties>
      <name>clip</name>
      <start>0</start>
      <offset>0</offset>
      <length>$frames</length>
      <fade-in type=\"Linear\">0</fade-in>
      <fade-out type=\"Linear\">0</fade-out>
     </properties>
     <audio-clip>
      <filename>$work/clip.wav</filename>
     </audio-clip>
    </clip>
   </clips>" "\
    <plugin type=\"CLAP\">
     <filename>$module</filename>
     <index>$index</index>
     <label>$label</label>
     <activated>1</activated>
     <configs>
      <config key=\"state\">$encoded</config>
     </configs>
    </plugin>" >"$work/session/quorvel.qtr"

transport() { printf '%s\n' "$@" | timeout 5 jack_transport >/dev/null; }

# Plays the session from its start and records the master output.
record() {  # wav
  transport stop 'locate 0'  # JACK keeps the transport's position from one Qtractor to the next
  sleep 0.5
  jack_rec -f "$1" -d 5 -b 32 Qtractor:Master/out_1 Qtractor:Master/out_2 >"$work/rec.log" 2>&1 &
  local rec=$!
  sleep 0.3
  transport play
  wait "$rec" || { cat "$work/rec.log" >&2; fail "jack_rec failed"; }
  transport stop
}

# Plays and records until the recording holds sound, three tries at most: a Qtractor that has just
# opened a session on a busy machine may not be rolling yet at the first play (its transport
# silent), which says nothing of the plug-in; a recording that holds sound is then compared exactly.
record_sounding() {  # wav
  local try peak
  for try in 1 2 3; do
    record "$1"
    peak=$(sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
    awk -v p="${peak:-0}" 'BEGIN {exit !(p > 0)}' && return 0
    echo "recording $try is silent: Qtractor was not rolling yet; playing again" >&2
    sleep 2
  done
}

check_sound() {  # recording what
  local result try
  for try in 1 2 3; do
    record_sounding "$1"
    if result=$("$compare_tool" "$1" "$work/expected.wav" 1e-3); then
      echo "$2: $result"
      break
    fi
    # The plug-in's sound is the same every time, so a fault of ours fails every try; a busy
    # machine's late period or a state still loading as play began does not come back each time.
    [ "$try" -lt 3 ] || fail "$2 is not quorvel render's sound with preset $preset: $result"
    echo "$2, try $try: $result; playing again" >&2
    sleep 2
  done
  if "$compare_tool" "$1" "$work/defaults.wav" 0.05 >/dev/null; then
    fail "$2 sounds as the defaults do: the preset's state did not reach the plug-in"
  fi
}

qtractor_start "$work/session/quorvel.qtr"
check_sound "$work/played.wav" "the session played in Qtractor"

eval "$(xdotool getwindowgeometry --shell "$qtractor_window")"
if [ "$editor" = --editor ]; then
  # A double click on the plug-in in the track's list opens its editor.
  xdotool mousemove $((X + 180)) $((Y + 179)) click --repeat 2 --delay 80 1
  editor_window=$(window_named "\"$label - Track 1 ") ||
    { import -window root "$out/no-editor.png"; fail "no editor opened (see $out/no-editor.png)"; }
  sleep 1  # its first paint
  tree=$(xwininfo -id "$editor_window" -tree)
  grep -Eq '^ +0x[0-9a-f]+ \(has no name\): \(\) +560x285\+0\+0' <<<"$tree" ||
    fail "no editor of 560 x 285 embedded in Qtractor's window: $tree"
  import -window "$editor_window" "$out/qtractor-editor.png"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/editor-in-qtractor.png"
  "$quorvel" editor --preset "$preset" --png "$work/editor-expected.png" >/dev/null
  differing=$(compare -metric AE -fuzz 1% "$out/qtractor-editor.png" "$work/editor-expected.png" \
    null: 2>&1) || true
  [ "$differing" = 0 ] ||
    fail "the editor in Qtractor differs from quorvel editor's picture in $differing pixels"
  echo "the editor: embedded at 560 x 285, as quorvel editor draws preset $preset"
  echo "  ($out/editor-in-qtractor.png)"
fi

# Save As (Save is disabled while nothing changed): the File menu, its Save As, the file's path.
saved=$work/session/saved.qtr
xdotool mousemove $((X + 20)) $((Y + 8)) click 1
sleep 0.8
xdotool key a
window_named '"Save Session ' >/dev/null || fail "Save As opened no file dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type "$saved"
xdotool key Return
for _ in $(seq 100); do [ -s "$saved" ] && grep -q '</session>' "$saved" && break; sleep 0.1; done
[ -s "$saved" ] ||
  { import -window root "$out/no-save.png"; fail "Save As wrote nothing (see $out/no-save.png)"; }
qtractor_stop
python3 -c 'import sys, re, zlib, base64
text = open(sys.argv[1]).read()
found = re.search(r"<config key=\"state\">([^<]*)</config>", text)
assert found, "no state in the saved session"
data = base64.b64decode("".join(found.group(1).split()))
assert int.from_bytes(data[:4], "big") == len(zlib.decompress(data[4:]))
assert zlib.decompress(data[4:]) == open(sys.argv[2], "rb").read(), "the saved state differs"' \
  "$saved" "$state_file" || fail "the saved session does not hold the preset's state"
echo "saved: $saved holds the preset's state"

qtractor_start "$saved"
check_sound "$work/reopened.wav" "the saved session reopened"
qtractor_stop
