-- What the Ardour proofs of the plug-in formats share, loaded by each format's
-- ardour-session.lua in ardour7-lua (Ardour's globals are the caller's): the checks, printed one
-- "ok" or "FAIL" line each; a session on the dummy back end, whose inputs all carry a constant
-- 0.5; tracks with the plug-in; the levels their meters read; the checks of those levels that
-- hold in every format.
io.stdout:setvbuf("no")

local A = { failures = 0 }

function A.check(what, ok, detail)
  if not ok then A.failures = A.failures + 1 end
  print((ok and "ok   " or "FAIL ") .. what .. (detail and ("  (" .. detail .. ")") or ""))
end
local check = A.check

function A.dB(x) return 20 * math.log(x, 10) end
function A.near(a, b, tolerance) return math.abs(a - b) <= tolerance end
function A.show(l) return table.concat(l, " / ") .. " dB" end
local dB, near, show = A.dB, A.near, A.show

function A.createSession(dir)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  backend:set_device_name("DC -6dBFS (+.5)")
  assert(create_session(dir, "quorvel", 48000), "no session")
end

-- Stopped, a track plays its input through only when it monitors the input.
function A.monitorInput(track)
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
                                       PBD.GroupControlDisposition.NoGroup)
end

-- A track of INPUTS channels in and two out with the plug-in ID of TYPE first on it; WHAT names
-- the plug-in in the checks.
function A.addTrack(name, inputs, id, type, what)
  local track = Session:new_audio_track(inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, id, type, "")
  check("found: " .. what, not plugin:isnil())
  check("added to the track " .. name .. ": " .. what,
        track:add_processor_by_index(plugin, 0, nil, true) == 0)
  A.monitorInput(track)
  return track, plugin
end

-- VALUES by name, CONTROL the index of each name as Ardour numbers the plug-in's input controls.
function A.set(plugin, control, values)
  for symbol, value in pairs(values) do
    check("set " .. symbol .. " = " .. value,
          ARDOUR.LuaAPI.set_processor_param(plugin, control[symbol], value))
  end
end

-- Each channel's highest level in dB over a fifth of a second, once new settings had time to
-- settle and an old peak was forgotten. The pre-fader point is right after the plug-in.
function A.levels(track, point)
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
local levels = A.levels

-- The mono track's levels through the settings, against what the engine does to a constant:
-- BASS_LEVEL the engine's output with the defaults (bass mode on), as quorvel render gives it;
-- BYPASSED checks the plug-in's bypass while Ardour's own switch has it off. Returns the input's
-- level.
function A.levelChecks(track, plugin, control, bassLevel, bypassed)
  local insert = plugin:to_insert()
  local function set(values) A.set(plugin, control, values) end
  local input = levels(track, ARDOUR.MeterPoint.MeterInput)[1]
  check("the input is 0.5", near(input, dB(0.5), 1e-4), input .. " dB")

  -- Defaults: bass mode on. A constant input leaves the crossover's low band alone in the output.
  local l = levels(track)
  check("defaults: the low band as the engine predicts",
        near(l[1], dB(bassLevel), 1e-3) and l[1] == l[2],
        show(l) .. " against " .. dB(bassLevel))

  set({ bass_mode = 0, mix = 0 })
  l = levels(track)
  check("mix 0, bass mode off: the input's level exactly", l[1] == input and l[2] == input, show(l))

  -- The tap adds the input delayed: twice the input, 6.02 dB up.
  set({ mix = 100, channel_mode = 0, feedback = 0, depth = 0 })
  l = levels(track)
  check("mono, full mix: twice the input on both sides",
        near(l[1], input + dB(2), 1e-4) and l[2] == l[1], show(l))

  -- Stereo subtracts the right tap: the right side cancels.
  set({ channel_mode = 1 })
  l = levels(track)
  check("stereo: twice the input left, silence right",
        near(l[1], input + dB(2), 1e-4) and l[2] == -math.huge, show(l))

  -- Haas: the input left, the delayed input right.
  set({ channel_mode = 3 })
  l = levels(track)
  check("haas: the input's level on both sides", l[1] == input and l[2] == input, show(l))

  -- Ardour's bypass switch drives the plug-in's own bypass: the input passes on both sides.
  insert:enable(false)
  l = levels(track)
  bypassed()
  check("bypassed: the input on both sides", l[1] == input and l[2] == input, show(l))
  insert:enable(true)
  set({ channel_mode = 1 })
  l = levels(track)
  check("enabled again: the effect's output",
        near(l[1], input + dB(2), 1e-4) and l[2] == -math.huge, show(l))
  return input
end

-- A stereo track: both sides carry 0.5, so the plug-in's mix of them does too.
function A.stereoTrackChecks(track, plugin, control, input)
  local inputs = levels(track, ARDOUR.MeterPoint.MeterInput)
  check("the stereo track's inputs are 0.5", inputs[1] == input and inputs[2] == input,
        show(inputs))
  A.set(plugin, control, { bass_mode = 0, mix = 0 })
  local l = levels(track)
  check("stereo track, mix 0: the input's level exactly", l[1] == input and l[2] == input, show(l))
end

-- Nine values away from the defaults (one that no decimal names exactly), to be saved.
A.nine = { bass_mode = 0, cutoff = 200, delay = 5, depth = 0, rate = 0.6666667, feedback = 0,
           channel_mode = 1, lo_fi = 1, mix = 90 }

function A.saveAndReopen(dir)
  check("the session is saved", Session:save_state("", false, false, false, false, false) == 0)
  close_session()
  assert(load_session(dir, "quorvel"), "the session does not open again")
  local reopened = Session:route_by_name("Bass")
  check("the track is back", not reopened:isnil())
  return reopened
end

-- The reopened track runs with the nine values: stereo, bass mode off, no sweep, no feedback,
-- mix 90 %: the left side 0.9 of twice the input and 0.1 of the input, the right side only that
-- 0.1.
function A.reopenedLevels(reopened, input)
  A.monitorInput(reopened:to_track())
  local l = levels(reopened:to_track())
  check("reopened: the restored settings' level",
        near(l[1], input + dB(1.9), 1e-4) and near(l[2], input + dB(0.1), 1e-4), show(l))
end

function A.finish()
  close_session()
  print(A.failures == 0 and "every check holds" or (A.failures .. " checks do not hold"))
  print("DONE")
end

return A
