# Shared by tools/test-all.sh and tools/run-main.sh (sourced, not run): the builds and a headless
# wine session. Expects $root (the repo) and $jobs.

# The builds are the configure presets of CMakePresets.json (build dirs, toolchain files,
# compilers, options, warnings as errors).

# configure PRESET [cmake options...]: configure the preset's build.
configure() {
  local preset=$1
  shift
  cmake -S "$root" --preset "$preset" "$@" >/dev/null
}

# build PRESET [build options...]: configure the preset and build it (everything, or the targets
# named with --target). A build preset is read from the repo's top folder.
build() {
  local preset=$1
  shift
  configure "$preset"
  (cd "$root" && cmake --build --preset "$preset" -j "$jobs" "$@")
}

build_native() { build native; }
build_win32() { build win32; }
# The 64-bit Windows build, and the native render host and module its tests compare with.
build_win64() {
  build native --target quorvel_clap_render quorvel_clap_module
  build win64
}

# What the ARM64 stage builds and runs under qemu-user: the engine's tests and the sound's digest,
# the core's, the exports', the editor's composition through the library and the effect's binding
# with its form.
arm64_suites=(quorvel_effect_tests quorvel_effect_thread_tests quorvel_audio_digest_tests core_tests
              plugin_base_tests plugin_export_tests editor_tests plugin_editor_binding_tests
              hosting_export_tests hosting_first_frame_tests)
build_arm64() { build arm64 --target "${arm64_suites[@]}"; }

wine_tmp=""
xvfb_pid=""

# start_wine [LOADER]: Xvfb first (a wineserver started without a display cannot open windows
# later), then a persistent wineserver on a fresh prefix, then wineboot. The prefix is made by
# LOADER: wine (the default, a 32-bit prefix) or /usr/lib/wine/wine64 (a 64-bit one, which also
# runs 32-bit programs; about 1.3 GB).
start_wine() {
  local loader=${1:-wine}
  wine_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$wine_tmp/display" \
    >"$wine_tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$wine_tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$wine_tmp/display" ] || { echo "Xvfb gave no display" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$wine_tmp/display")"
  # The pointer in the far corner, away from where the tests' windows appear: a window that comes
  # up under it is told of it, which would reach a test's own drag.
  xdotool mousemove 1023 767 >/dev/null 2>&1 || true
  export WINEPREFIX="$wine_tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p
  "$loader" wineboot -i >/dev/null 2>&1
  # Unmanaged top-level windows: with no window manager, wine otherwise waits 2 s for one each
  # time a shown top-level window is hidden or destroyed (every test process that opens one).
  "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  # A test program that crashes ends at once with the exception's code: the debugger wine starts
  # for an unhandled exception is one that leaves straight away, where winedbg would wait until
  # the test's time limit.
  "$loader" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
    /d 'cmd.exe /c rem %ld %ld' /f >/dev/null 2>&1 || true
}

stop_wine() {
  if [ -n "$wine_tmp" ]; then
    WINEPREFIX="$wine_tmp/prefix" wineserver -k 2>/dev/null || true
    rm -rf "$wine_tmp"
    wine_tmp=""
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
