# shellcheck shell=bash
# Sourced by the proofs in hosts nobody here wrote (bash with set -euo pipefail): a private work
# folder, a headless X server, a JACK server on the dummy back end, Qtractor 0.9.31 on a session
# of ours; on any exit every process started is stopped, last started first, and the folder goes.
#
#   proof_begin NAME             the work folder $proof_tmp and the clean-up traps
#   proof_started PID            a background process, stopped at the end
#   proof_ended PID              one that has ended (its pid may be reused: not killed then)
#   fail MESSAGE                 the message and the tail of each log in $proof_tmp, exit 1
#   until_ok SECONDS COMMAND...  retries COMMAND $proof_poll_rate times a second
#   need_tools TOOL...           fails naming a tool that is not installed
#   start_xvfb SCREEN [OPTION...], start_jackd NAME PERIOD
#   window_geometry WINDOW, window_named TEXT, pixel_at IMAGE X Y
#   qtractor_session, qtractor_start, qtractor_stop; dc_bass_level, ardour_lua (below)

proof_tmp=''
proof_pids=()
proof_logs_to=''  # when set, a failure's logs are copied into that folder
proof_poll_rate=10

proof_begin() {  # NAME
  proof_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-$1.XXXXXX")
  trap proof_cleanup EXIT
  trap 'exit 1' INT TERM HUP PIPE  # a test's time limit: the servers go with the script
}

proof_started() { proof_pids+=("$1"); }

proof_ended() {
  local kept=() pid
  for pid in "${proof_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  proof_pids=("${kept[@]}")
}

proof_cleanup() {
  local status=$? i pid
  [ -z "$proof_logs_to" ] || [ "$status" -eq 0 ] || cp "$proof_tmp"/*.log "$proof_logs_to/" \
    2>/dev/null || true
  # Qtractor asks about a modified session on TERM; the session is ours and has nothing to keep.
  [ -z "$qtractor_pid" ] || qtractor_stop KILL
  # One by one, each waited for: a jackd stopped while it still reaps a client killed just before
  # keeps its place in JACK's table of servers (eight for the whole machine), and jackd no longer
  # starts once that is full.
  for ((i = ${#proof_pids[@]} - 1; i >= 0; i--)); do
    pid=${proof_pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # The semaphores of the clients JACK saw end without saying goodbye.
  [ -z "${JACK_DEFAULT_SERVER:-}" ] || rm -f "/dev/shm/jack_sem.$(id -u)_${JACK_DEFAULT_SERVER}_"*
  [ -z "$proof_tmp" ] || rm -rf "$proof_tmp"
}

fail() {
  local log
  echo "FAIL: $*" >&2
  if [ -n "$proof_tmp" ]; then
    for log in "$proof_tmp"/*.log; do
      [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
  fi
  exit 1
}

# until_ok SECONDS COMMAND...: false when COMMAND never succeeded.
until_ok() {
  local tries=$(($1 * proof_poll_rate)) pause i
  pause=$(awk -v r="$proof_poll_rate" 'BEGIN {print 1 / r}')
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep "$pause"
  done
  return 1
}

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup-deps.sh installs it)"
  done
}

start_xvfb() {  # SCREEN (e.g. 1280x800x24) [OPTION...]: exports its DISPLAY
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp "${@:2}" 3>"$proof_tmp/display" \
    >"$proof_tmp/xvfb.log" 2>&1 &
  proof_started $!
  until_ok 10 test -s "$proof_tmp/display" || fail "Xvfb gave no display"
  DISPLAY=":$(head -n1 "$proof_tmp/display")"
  export DISPLAY
}

# NAME PERIOD: a JACK server at 48 kHz on the dummy back end, the clients' default from then on.
# No client starts a server of its own: that would take one of the machine's few places.
start_jackd() {
  export JACK_DEFAULT_SERVER=$1 JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
  local pid i
  # JACK holds only a few servers at once machine-wide: while all are taken, wait for one to end.
  for _ in $(seq 30); do
    jackd --no-realtime -n "$1" -d dummy -r 48000 -p "$2" >"$proof_tmp/jackd.log" 2>&1 &
    pid=$!
    proof_started "$pid"
    for ((i = 0; i < 100; i++)); do
      jack_lsp >/dev/null 2>&1 && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    proof_ended "$pid"
    grep -q 'Too many servers' "$proof_tmp/jackd.log" || break
    sleep 1
  done
  fail "jackd did not start"
}

window_geometry() {  # WINDOW: "x y width height" on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
                           /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

pixel_at() {  # IMAGE X Y: "red green blue", 0 to 255 (IMAGE xwd:- reads stdin)
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' | head -n1
}

# The id of the first window whose name holds the text, waiting up to five seconds for it. (Not
# xdotool search: it compares the name in Latin-1, where Qtractor's titles lose their dash.)
window_named() {  # TEXT
  local id
  for _ in $(seq 50); do
    id=$(xwininfo -root -tree | awk -v t="$1" 'index($0, t) {print $1; exit}')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# --- Qtractor 0.9.31, headless --------------------------------------------------------------
# A container has no ALSA sequencer: the shared test tools' stand-in (tools/qtractor-headless)
# is preloaded. Qtractor's configuration lives in a private home.
qtractor_pid=''
qtractor_window=''  # its main window, once started

qtractor_prepare() {  # FAKE_ALSA_SEQ_SOURCE
  [ -f "$1" ] || fail "no $1 (the shared test tools' qtractor-headless)"
  cc -shared -fPIC -O2 "$1" -o "$proof_tmp/fake-alsa-seq.so" 2>"$proof_tmp/cc.log" ||
    fail "the ALSA sequencer stand-in does not build (libasound2-dev?)"
  mkdir -p -m 700 "$proof_tmp/home"  # also its XDG_RUNTIME_DIR, which Qt wants private
}

# qtractor_session NAME FOLDER MONITOR FILES CLIPS PLUGIN: on stdout, a session of one stereo
# duplex bus, Master, and one audio track on it, "Track 1", which monitors its input when MONITOR
# is 1; FILES, CLIPS and PLUGIN are the XML of its files, its clips and its plug-in.
qtractor_session() {
  cat <<EOF
<!DOCTYPE qtractorSession>
<session name="$1" version="Qtractor 0.9.31">
 <properties>
  <directory>$2</directory>
  <sample-rate>48000</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
$4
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
    <monitor>$3</monitor>
    <gain>1</gain>
    <panning>0</panning>
   </state>
$5
   <plugins>
$6
   </plugins>
  </track>
 </tracks>
</session>
EOF
}

qtractor_on_jack() {
  jack_lsp 2>/dev/null | grep -qx 'Qtractor:Master/in_2' &&
    jack_lsp 2>/dev/null | grep -qx 'Qtractor:Master/out_2'
}

# Waits for its main window and its ports on JACK; the environment's LV2_PATH goes with it.
qtractor_start() {  # SESSION_FILE
  local home=$proof_tmp/home
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home \
    LD_PRELOAD=$proof_tmp/fake-alsa-seq.so qtractor "$1" >>"$proof_tmp/qtractor.log" 2>&1 &
  qtractor_pid=$!
  proof_started "$qtractor_pid"
  qtractor_window=''
  for _ in $(seq 6); do  # its first start takes longest
    qtractor_window=$(window_named "\"$1 ") && break
  done
  [ -n "$qtractor_window" ] || fail "Qtractor did not open $1"
  until_ok 20 qtractor_on_jack || fail "Qtractor is not on JACK"
  sleep 1  # the session's plug-in activated and its state loaded
}

# Until JACK has let go of it too: a Qtractor that registers while the last one's client is still
# being removed is refused ("Cannot create new client") and waits for ever.
qtractor_stop() {  # [SIGNAL]
  kill -"${1:-TERM}" "$qtractor_pid" 2>/dev/null || true
  wait "$qtractor_pid" 2>/dev/null || true
  proof_ended "$qtractor_pid"
  qtractor_pid=''
  for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -q '^Qtractor:' || break
    sleep 0.1
  done
  sleep 0.5
}

# --- Ardour 7, headless -----------------------------------------------------------------------
# QUORVEL: what the engine gives with the defaults (bass mode on) for the dummy back end's
# "DC -6dBFS (+.5)" input, from two seconds of it at the session's rate.
dc_bass_level() {
  sox -n -r 48000 -c 1 -b 32 -e floating-point "$proof_tmp/dc.wav" synth 2 sine 0 dcshift 0.5 ||
    fail "sox made no input"
  "$1" -q render "$proof_tmp/dc.wav" "$proof_tmp/dc-out.raw" --type raw --format float --tail 0 ||
    fail "quorvel render failed"
  tail -c 8 "$proof_tmp/dc-out.raw" | od -An -tf4 | awk '{print $1}'
}

# SCRIPT ARG...: runs SCRIPT in ardour7-lua. It exits 0 even when its script fails, so the verdict
# is read from the script's lines: each check's, and DONE at the end.
ardour_lua() {
  local log=$proof_tmp/ardour.out status=0
  timeout 300 ardour7-lua "$@" >"$log" 2>&1 </dev/null || status=$?
  grep -E '^(ok|FAIL) |checks? ' "$log" || true
  if [ "$status" -ne 0 ] || grep -q '^FAIL ' "$log" || ! grep -qx 'DONE' "$log"; then
    echo "--- ardour7-lua (exit $status):" >&2
    cat "$log" >&2
    exit 1
  fi
}
