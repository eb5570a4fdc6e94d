-- Quorvel in Ardour, headless (ardour7-lua) on the dummy back end, whose inputs all carry a
-- constant 0.5: the VST3 plug-in found by its class id and added to a mono track, its nine
-- parameters by name in their ranges, set through Ardour's processor API; the level after the
-- plug-in read from the track's meter and held against what the engine predicts; Ardour's own
-- bypass switch; a stereo track, whose input the plug-in takes as its mix; and the nine values
-- back exactly after the session is saved and opened again.
--
--   ardour7-lua ardour-session.lua SESSION_DIR CLASS_ID BASS_LEVEL
-- BASS_LEVEL: the engine's output for this input with the defaults (bass mode on), as quorvel
-- render gives it. Prints one "ok" or "FAIL" line per check and "DONE" at the end.
io.stdout:setvbuf("no")

local dir, uid, bassLevel = arg[1], arg[2], tonumber(arg[3])
local failures = 0
local function check(what, ok, detail)
  if not ok then failures = failures + 1 end
  print((ok and "ok   " or "FAIL ") .. what .. (detail and ("  (" .. detail .. ")") or ""))
end
local function dB(x) return 20 * math.log(x, 10) end

-- The parameters in the plug-in's order, as Ardour numbers its input controls, with their ranges
-- in the units the host shows.
local Params = {
  { "bass_mode", "Bass mode", 0, 1 }, { "cutoff", "Cutoff", 50, 800 }, { "delay", "Delay", 0, 20 },
  { "depth", "Depth", 0, 100 }, { "rate", "Rate", 0.1, 10 }, { "feedback", "Feedback", 0, 100 },
  { "channel_mode", "Channel mode", 0, 3 }, { "lo_fi", "Lo-fi", 0, 1 }, { "mix", "Mix", 0, 100 },
}
local Control = {}
for i, p in ipairs(Params) do Control[p[1]] = i - 1 end
local Bypass = #Params

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("DC -6dBFS (+.5)")
assert(create_session(dir, "quorvel", 48000), "no session")

local function addTrack(name, inputs)
  local track = Session:new_audio_track(inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, uid, ARDOUR.PluginType.VST3, "")
  check("class " .. uid .. " found as a VST3 plug-in", not plugin:isnil())
  check("added to the track " .. name, track:add_processor_by_index(plugin, 0, nil, true) == 0)
  -- Stopped, a track plays its input through only when it monitors the input.
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                       PBD.GroupControlDisposition.NoGroup)
  return track, plugin
end

local function set(plugin, values)
  for symbol, value in pairs(values) do
    check("set " .. symbol .. " = " .. value,
          ARDOUR.LuaAPI.set_processor_param(plugin, Control[symbol], value))
  end
end
local function get(plugin, index) return ARDOUR.LuaAPI.get_processor_param(plugin, index, true) end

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
local bass, plugin = addTrack("Bass", 1)
local insert = plugin:to_insert()
local vst3 = insert:plugin(0)
check("the plug-in takes one channel in and gives two out",
      insert:input_streams():n_audio() == 1 and insert:output_streams():n_audio() == 2,
      insert:input_streams():n_audio() .. " in, " .. insert:output_streams():n_audio() .. " out")
local listed = vst3:parameter_count() == #Params + 1 and vst3:parameter_label(Bypass) == "Bypass"
for i, p in ipairs(Params) do
  local _, described = vst3:get_parameter_descriptor(i - 1, ARDOUR.ParameterDescriptor())
  local descriptor = described[2]
  local named = vst3:parameter_label(i - 1) == p[2]
  -- Ardour keeps the ends in single precision.
  local ranged = near(descriptor.lower, p[3], 1e-6 * p[4])
                 and near(descriptor.upper, p[4], 1e-6 * p[4])
  check(p[2] .. ": listed by name, " .. p[3] .. " to " .. p[4], named and ranged,
        vst3:parameter_label(i - 1) .. " " .. descriptor.lower .. " to " .. descriptor.upper)
  listed = listed and named
end
check("Ardour lists the nine parameters and the bypass in order", listed)
check("no latency", insert:signal_latency() == 0, tostring(insert:signal_latency()))

local input = levels(bass, ARDOUR.MeterPoint.MeterInput)[1]
check("the input is 0.5", near(input, dB(0.5), 1e-4), input .. " dB")

-- Defaults: bass mode on. A constant input leaves the crossover's low band alone in the output.
local l = levels(bass)
check("defaults: the low band as the engine predicts",
      near(l[1], dB(bassLevel), 1e-3) and l[1] == l[2],
      show(l) .. " against " .. dB(bassLevel))

set(plugin, { bass_mode = 0, mix = 0 })
l = levels(bass)
check("mix 0, bass mode off: the input's level exactly", l[1] == input and l[2] == input, show(l))

-- The tap adds the input delayed: twice the input, 6.02 dB up.
set(plugin, { mix = 100, channel_mode = 0, feedback = 0, depth = 0 })
l = levels(bass)
check("mono, full mix: twice the input on both sides",
      near(l[1], input + dB(2), 1e-4) and l[2] == l[1], show(l))

-- Stereo subtracts the right tap: the right side cancels.
set(plugin, { channel_mode = 1 })
l = levels(bass)
check("stereo: twice the input left, silence right",
      near(l[1], input + dB(2), 1e-4) and l[2] == -math.huge, show(l))

-- Haas: the input left, the delayed input right.
set(plugin, { channel_mode = 3 })
l = levels(bass)
check("haas: the input's level on both sides", l[1] == input and l[2] == input, show(l))

-- Ardour's bypass switch drives the designated bypass: the input passes on both sides.
insert:enable(false)
l = levels(bass)
check("Ardour's bypass sets the bypass parameter", get(plugin, Bypass) == 1,
      tostring(get(plugin, Bypass)))
check("bypassed: the input on both sides", l[1] == input and l[2] == input, show(l))
insert:enable(true)
set(plugin, { channel_mode = 1 })
l = levels(bass)
check("enabled again: the effect's output",
      near(l[1], input + dB(2), 1e-4) and l[2] == -math.huge, show(l))

-- A stereo track: both sides carry 0.5, so their mix does too.
local wide, widePlugin = addTrack("Wide", 2)
check("on it the plug-in takes two channels in",
      widePlugin:to_insert():input_streams():n_audio() == 2)
local wideIn = levels(wide, ARDOUR.MeterPoint.MeterInput)
check("the stereo track's inputs are 0.5", wideIn[1] == input and wideIn[2] == input, show(wideIn))
set(widePlugin, { bass_mode = 0, mix = 0 })
l = levels(wide)
check("stereo track, mix 0: the input's level exactly", l[1] == input and l[2] == input, show(l))

-- Nine values away from the defaults (one that no decimal names exactly), saved and read back.
local nine = { bass_mode = 0, cutoff = 200, delay = 5, depth = 0, rate = 0.6666667, feedback = 0,
               channel_mode = 1, lo_fi = 1, mix = 90 }
set(plugin, nine)
local before = {}
for symbol, index in pairs(Control) do before[symbol] = get(plugin, index) end
check("the session is saved", Session:save_state("", false, false, false, false, false) == 0)
close_session()
assert(load_session(dir, "quorvel"), "the session does not open again")
local reopened = Session:route_by_name("Bass")
check("the track is back", not reopened:isnil())
local back = reopened:nth_plugin(0)
check("the plug-in is back", not back:isnil() and back:to_insert():type() == ARDOUR.PluginType.VST3)
for symbol, index in pairs(Control) do
  local got = get(back, index)
  check("reopened: " .. symbol .. " = " .. string.format("%.9g", before[symbol]),
        got == before[symbol],
        string.format("%.9g", got))
end
-- And the plug-in runs with them: stereo, bass mode off, no sweep, no feedback, mix 90 %: the
-- left side 0.9 of twice the input and 0.1 of the input, the right side only that 0.1.
reopened:to_track():monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                                   PBD.GroupControlDisposition.NoGroup)
l = levels(reopened:to_track())
check("reopened: the restored settings' level",
      near(l[1], input + dB(1.9), 1e-4) and near(l[2], input + dB(0.1), 1e-4), show(l))

close_session()
print(failures == 0 and "every check holds" or (failures .. " checks do not hold"))
print("DONE")
