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
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local A = dofile(here .. "../support/ardour-session.lua")
local check, near = A.check, A.near

local dir, uid, bassLevel = arg[1], arg[2], tonumber(arg[3])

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
local function addTrack(name, inputs)
  return A.addTrack(name, inputs, uid, ARDOUR.PluginType.VST3,
                    "class " .. uid .. " as a VST3 plug-in")
end
local function set(plugin, values) A.set(plugin, Control, values) end
local function get(plugin, index) return ARDOUR.LuaAPI.get_processor_param(plugin, index, true) end

A.createSession(dir)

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

local input = A.levelChecks(bass, plugin, Control, bassLevel, function()
  check("Ardour's bypass sets the bypass parameter", get(plugin, Bypass) == 1,
        tostring(get(plugin, Bypass)))
end)

-- A stereo track.
local wide, widePlugin = addTrack("Wide", 2)
check("on it the plug-in takes two channels in",
      widePlugin:to_insert():input_streams():n_audio() == 2)
A.stereoTrackChecks(wide, widePlugin, Control, input)

-- The nine values saved and read back exactly as the plug-in held them.
set(plugin, A.nine)
local before = {}
for symbol, index in pairs(Control) do before[symbol] = get(plugin, index) end
local reopened = A.saveAndReopen(dir)
local back = reopened:nth_plugin(0)
check("the plug-in is back", not back:isnil() and back:to_insert():type() == ARDOUR.PluginType.VST3)
for symbol, index in pairs(Control) do
  local got = get(back, index)
  check("reopened: " .. symbol .. " = " .. string.format("%.9g", before[symbol]),
        got == before[symbol],
        string.format("%.9g", got))
end
A.reopenedLevels(reopened, input)
A.finish()
