-- Drag codes and drag options set by commands, as the area's stored settings
-- show them, and the getters of the last drag and drop.
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check

host.array("dN", "string", {"a", "b", "c"}, 16)
local win = host.window{title = "Drag codes", rect = {40, 40, 240, 340}}
local g = win:area{kind = "grid", name = "G", rect = {10, 10, 110, 210}}
grd.SetColumnArraysByName(g, 1, 1, "dN")
win:update()

local function blob()
  local ok, b = grd.SaveSettings(g, "")
  check(ok == 1, "settings saved")
  return b
end
local function has(b, bytes) return b:find(bytes, 1, true) ~= nil end
-- A stored table of codes: each a counted string, the empty slots one zero byte.
local function table_bytes(codes)
  local parts = {}
  for _, c in ipairs(codes) do parts[#parts + 1] = string.char(#c) .. c end
  return table.concat(parts) .. string.rep("\0", 10 - #codes)
end

-- Codes are cut to 15 characters; all ten slots are stored as given, an
-- empty one included; each kind has its own table, sources apart from
-- destinations.
do
  grd.SetSourceDragCodes(g, 1, "ABCDEFGHIJKLMNOPQRST", "Row")
  local b = blob()
  check(has(b, table_bytes{"ABCDEFGHIJKLMNO", "Row"}), "source row codes cut to 15 characters")
  check(not has(b, "ABCDEFGHIJKLMNOP"), "no 16th character kept")
  grd.SetDestinationDragCodes(g, 3, "cell-in", "", "lost")
  b = blob()
  check(has(b, table_bytes{"cell-in", "", "lost"}), "codes after an empty one are kept in their slots")
  grd.SetSourceDragCodes(g, 1, "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10")
  check(has(blob(), "\2a1\2a2\2a3\2a4\2a5\2a6\2a7\2a8\2a9\3a10"), "ten codes kept")
  grd.SetSourceDragCodes(g, 1, "short")
  check(has(blob(), table_bytes{"short"}), "a new table clears the old slots")
end

-- A kind other than 1 to 3 changes nothing; an eleventh code is refused by
-- the declaration and changes nothing either.
do
  local before = blob()
  grd.SetSourceDragCodes(g, 0, "x0")
  grd.SetSourceDragCodes(g, 4, "x4")
  grd.SetDestinationDragCodes(g, -1, "x5")
  check(blob() == before, "kinds outside 1..3 do nothing")
  local ok, err = pcall(grd.SetSourceDragCodes, g, 1, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11")
  check(not ok and tostring(err):find("SetSourceDragCodes", 1, true), "eleven codes raise an error: " .. tostring(err))
  check(blob() == before, "eleven codes change nothing")
end

-- Drag options: the scroll margin is held within 0..30.
do
  local function options(...)
    grd.SetDragOptions(g, ...)
    return blob()
  end
  check(options(1, 99, 1, 0) == options(1, 30, 1, 0), "scroll area above 30 is 30")
  check(options(0, -4, 0, 1) == options(0, 0, 0, 1), "scroll area below 0 is 0")
  check(options(0, 12, 0, 0) ~= options(0, 13, 0, 0), "scroll area in range is kept")
  check(options(1, 12, 0, 0) ~= options(0, 12, 0, 0), "drag with option key is stored")
end

-- Drop-area commands take a drop area: given a grid area or a stray number
-- they change nothing.
do
  local drop = win:area{kind = "drop", name = "D", rect = {120, 10, 180, 210}}
  grd.SetDropAreaCodes(drop, "rows", "ABCDEFGHIJKLMNOPQRST")
  grd.SetDropAreaValues(drop, 0, 1)
  local before = blob()
  grd.SetDropAreaCodes(g, "x")
  grd.SetDropAreaValues(g, 7, 7)
  grd.SetDropAreaCodes(12345, "x")
  grd.SetDropAreaValues(0, 7, 7)
  check(blob() == before, "drop-area commands leave a grid area alone")
end

-- Before any drag or move: nothing dropped, no destination, no receiving area.
do
  check(grd.GetDropKind(g) == 0, "no drop kind")
  local handle, value = grd.GetDragDestination(g)
  check(handle == 0 and value == 0, "no destination: " .. tostring(handle) .. ", " .. tostring(value))
  check(grd.GetDragSourceRow(g) == 1 and grd.GetDragSourceColumn(g) == 1, "source row and column 1")
  check(grd.GetDropRow(g) == 1 and grd.GetDropColumn(g) == 1, "drop row and column 1")
  for _, get in ipairs{"GetRowMove", "GetColumnMove"} do
    local s, t, area = grd[get](g)
    check(s == 1 and t == 1 and area == 0, get .. " before any move: " .. s .. ", " .. t .. ", " .. area)
  end
end

win:close()
t.done("drag codes")
print("drag codes: all checks passed")
