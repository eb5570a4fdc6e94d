-- Quorvel in Ardour, headless (ardour7-lua) on the dummy back end, whose inputs all carry a
-- constant 0.5: a mono track with the plug-in added as LV2, its controls set through Ardour's
-- processor API, the level after the plug-in read from the track's meter and held against what
-- the engine predicts; the designated bypass through Ardour's own switch; a stereo track with the
-- stereo plug-in; and the nine values back after the session is saved and opened again.
--
--   ardour7-lua ardour-session.lua SESSION_DIR BASS_LEVEL
-- BASS_LEVEL: the engine's output for this input with the defaults (bass mode on), as quorvel
-- render gives it. Prints one "ok" or "FAIL" line per check and "DONE" at the end.
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local A = dofile(here .. "../support/ardour-session.lua")
local check = A.check

local dir, bassLevel = arg[1], tonumber(arg[2])
local function f32(x) return (string.unpack("f", string.pack("f", x))) end

-- The controls in port order, as Ardour numbers a plug-in's input controls.
local Control = { bass_mode = 0, cutoff = 1, delay = 2, depth = 3, rate = 4, feedback = 5,
                  channel_mode = 6, lo_fi = 7, mix = 8, enabled = 9 }
local Names = { "Bass mode", "Cutoff", "Delay", "Depth", "Rate", "Feedback", "Channel mode",
                "Lo-fi", "Mix", "Enabled" }
local function addTrack(name, inputs, uri)
  return A.addTrack(name, inputs, uri, ARDOUR.PluginType.LV2, uri .. " as an LV2 plug-in")
end
local function set(plugin, values) A.set(plugin, Control, values) end

A.createSession(dir)

-- A mono track.
local bass, plugin = addTrack("Bass", 1, "urn:quorvel:chorus")
local insert = plugin:to_insert()
local lv2 = insert:plugin(0)
local listed = true
for i, name in ipairs(Names) do listed = listed and lv2:parameter_label(i - 1) == name end
check("Ardour lists the nine controls and the bypass in order", listed)
check("no latency", insert:signal_latency() == 0, tostring(insert:signal_latency()))

local input = A.levelChecks(bass, plugin, Control, bassLevel, function()
  local enabled = ARDOUR.LuaAPI.get_processor_param(plugin, Control.enabled, true)
  check("Ardour's bypass sets the enabled port to 0", enabled == 0, tostring(enabled))
end)

-- A stereo track with the stereo plug-in.
local wide, widePlugin = addTrack("Wide", 2, "urn:quorvel:chorus-stereo")
A.stereoTrackChecks(wide, widePlugin, Control, input)

-- The nine values saved and read back.
set(plugin, A.nine)
local reopened = A.saveAndReopen(dir)
local back = reopened:nth_plugin(0)
check("the plug-in is back", not back:isnil() and back:to_insert():type() == ARDOUR.PluginType.LV2)
for symbol, value in pairs(A.nine) do
  local got = ARDOUR.LuaAPI.get_processor_param(back, Control[symbol], true)
  check("reopened: " .. symbol .. " = " .. value, got == f32(value), string.format("%.9g", got))
end
A.reopenedLevels(reopened, input)
A.finish()
