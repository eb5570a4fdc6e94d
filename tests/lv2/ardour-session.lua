-- Quorvel in Ardour, headless (ardour7-lua) on the dummy back end, whose inputs all carry a
-- constant 0.5: a mono track with the plug-in added as LV2, its controls set through Ardour's
-- processor API, the level after the plug-in read from the track's meter and held against what
-- the engine predicts; the designated bypass through Ardour's own switch; a stereo track with the
-- stereo plug-in; and the nine values back after the session is saved and opened again.
--
--   ardour7-lua ardour-session.lua SESSION_DIR BASS_LEVEL
-- BASS_LEVEL: the engine's output for this input with the defaults (bass mode on), as quorvel
-- render gives it. Prints one "ok" or "FAIL" line per check and "DONE" at the end.
io.stdout:setvbuf("no")

local dir, bassLevel = arg[1], tonumber(arg[2])
local failures = 0
local function check(what, ok, detail)
  if not ok then failures = failures + 1 end
  print((ok and "ok   " or "FAIL ") .. what .. (detail and ("  (" .. detail .. ")") or ""))
end
local function dB(x) return 20 * math.log(x, 10) end
local function f32(x) return (string.unpack("f", string.pack("f", x))) end

-- The controls in port order, as Ardour numbers a plug-in's input controls.
local Control = { bass_mode = 0, cutoff = 1, delay = 2, depth = 3, rate = 4, feedback = 5,
                  channel_mode = 6, lo_fi = 7, mix = 8, enabled = 9 }
local Names = { "Bass mode", "Cutoff", "Delay", "Depth", "Rate", "Feedback", "Channel mode",
                "Lo-fi", "Mix", "Enabled" }

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("DC -6dBFS (+.5)")
assert(create_session(dir, "quorvel", 48000), "no session")

local function addTrack(name, inputs, uri)
  local track = Session:new_audio_track(inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
  check(uri .. " found as an LV2 plug-in", not plugin:isnil())
  check(uri .. " added to the track " .. name, track:add_processor_by_index(plugin, 0, nil, true) == 0)
  -- Stopped, a track plays its input through only when it monitors the input.
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  return track, plugin
end

local function set(plugin, values)
  for symbol, value in pairs(values) do
    check("set " .. symbol .. " = " .. value, ARDOUR.LuaAPI.set_processor_param(plugin, Control[symbol], value))
  end
end

-- Each channel's highest level in dB over a fifth of a second, once new settings had time to
-- settle and an old peak was forgotten. The pre-fader point is right after the plug-in.
local function levels(track, point)
  track:set_meter_point(point or ARDOUR.MeterPoint.MeterPreFader)
  sleep(0.3)
  local meter = track:peak_meter()
  meter:reset_max()
  sleep(0.2)
  local r = {}
  for c = 0, meter:input_streams():n_audio() - 1 do
    r[c + 1] = meter:meter_level(c, ARDOUR.MeterType.MeterMaxPeak)
  end
  return r
end
local function show(l) return table.concat(l, " / ") .. " dB" end
local function near(a, b, tolerance) return math.abs(a - b) <= tolerance end

-- A mono track.
local bass, plugin = addTrack("Bass", 1, "urn:quorvel:chorus")
local insert = plugin:to_insert()
local lv2 = insert:plugin(0)
local listed = true
for i, name in ipairs(Names) do listed = listed and lv2:parameter_label(i - 1) == name end
check("Ardour lists the nine controls and the bypass in order", listed)
check("no latency", insert:signal_latency() == 0, tostring(insert:signal_latency()))

local input = levels(bass, ARDOUR.MeterPoint.MeterInput)[1]
check("the input is 0.5", near(input, dB(0.5), 1e-4), input .. " dB")

-- Defaults: bass mode on. A constant input leaves the crossover's low band alone in the output.
local l = levels(bass)
check("defaults: the low band as the engine predicts", near(l[1], dB(bassLevel), 1e-3) and l[1] == l[2],
      show(l) .. " against " .. dB(bassLevel))

set(plugin, { bass_mode = 0, mix = 0 })
l = levels(bass)
check("mix 0, bass mode off: the input's level exactly", l[1] == input and l[2] == input, show(l))

-- The tap adds the input delayed: twice the input, 6.02 dB up.
set(plugin, { mix = 100, channel_mode = 0, feedback = 0, depth = 0 })
l = levels(bass)
check("mono, full mix: twice the input on both sides", near(l[1], input + dB(2), 1e-4) and l[2] == l[1], show(l))

-- Stereo subtracts the right tap: the right side cancels.
set(plugin, { channel_mode = 1 })
l = levels(bass)
check("stereo: twice the input left, silence right", near(l[1], input + dB(2), 1e-4) and l[2] == -math.huge, show(l))

-- Haas: the input left, the delayed input right.
set(plugin, { channel_mode = 3 })
l = levels(bass)
check("haas: the input's level on both sides", l[1] == input and l[2] == input, show(l))

-- Ardour's bypass switch drives the designated port: the input passes on both sides.
insert:enable(false)
l = levels(bass)
local enabled = ARDOUR.LuaAPI.get_processor_param(plugin, Control.enabled, true)
check("Ardour's bypass sets the enabled port to 0", enabled == 0, tostring(enabled))
check("bypassed: the input on both sides", l[1] == input and l[2] == input, show(l))
insert:enable(true)
set(plugin, { channel_mode = 1 })
l = levels(bass)
check("enabled again: the effect's output", near(l[1], input + dB(2), 1e-4) and l[2] == -math.huge, show(l))

-- A stereo track with the stereo plug-in: both sides carry 0.5, so the mix does too.
local wide, widePlugin = addTrack("Wide", 2, "urn:quorvel:chorus-stereo")
local wideIn = levels(wide, ARDOUR.MeterPoint.MeterInput)
check("the stereo track's inputs are 0.5", wideIn[1] == input and wideIn[2] == input, show(wideIn))
set(widePlugin, { bass_mode = 0, mix = 0 })
l = levels(wide)
check("stereo plug-in, mix 0: the input's level exactly", l[1] == input and l[2] == input, show(l))

-- Nine values away from the defaults (one that no decimal names exactly), saved and read back.
local nine = { bass_mode = 0, cutoff = 200, delay = 5, depth = 0, rate = 0.6666667, feedback = 0,
               channel_mode = 1, lo_fi = 1, mix = 90 }
set(plugin, nine)
check("the session is saved", Session:save_state("", false, false, false, false, false) == 0)
close_session()
assert(load_session(dir, "quorvel"), "the session does not open again")
local reopened = Session:route_by_name("Bass")
check("the track is back", not reopened:isnil())
local back = reopened:nth_plugin(0)
check("the plug-in is back", not back:isnil() and back:to_insert():type() == ARDOUR.PluginType.LV2)
for symbol, value in pairs(nine) do
  local got = ARDOUR.LuaAPI.get_processor_param(back, Control[symbol], true)
  check("reopened: " .. symbol .. " = " .. value, got == f32(value), string.format("%.9g", got))
end
-- And the plug-in runs with them: stereo, bass mode off, no sweep, no feedback, mix 90 %: the
-- left side 0.9 of twice the input and 0.1 of the input, the right side only that 0.1.
reopened:to_track():monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
l = levels(reopened:to_track())
check("reopened: the restored settings' level", near(l[1], input + dB(1.9), 1e-4) and near(l[2], input + dB(0.1), 1e-4), show(l))

close_session()
print(failures == 0 and "every check holds" or (failures .. " checks do not hold"))
print("DONE")
