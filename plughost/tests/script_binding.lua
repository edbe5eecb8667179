-- What a script meets first: plug-in arguments given as Lua values, errors
-- that say what to do, keys that reach nothing, alerts under host.strict.
local t = require("gwtest")
local check, eq = t.check, t.eq
local grd = plugin("gridora")

local function fails(pattern, f, ...)
  local ok, err = pcall(f, ...)
  check(not ok and tostring(err):find(pattern, 1, true) ~= nil,
        "error containing '" .. pattern .. "', got " .. tostring(err))
end

-- A Lua list given for a V parameter is passed as a copy whose kind comes
-- from its values, and lives on: the grid keeps showing it.
local win = host.window{title = "T", rect = {40, 40, 300, 440}}
local g = win:area{kind = "grid", name = "G", rect = {10, 10, 240, 390}}
eq(grd.SetColumnArrays(g, 1, 2, {"x", "y", "z"}, {1.5, 2, 3}), 0, "two lists as columns")
grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0)
grd.SetColumnWidths(g, 1, 2, 50, 60)
win:update()
grd.SetSelectedRows(g, {1, 3})
collectgarbage()
win:activate()
win:menu("copy")
eq(host.clipboard(), "x\t1.50\rz\t3.00\r", "the copies are a text and a real array")
fails("a list mixing strings and numbers (element 2)", grd.SetColumnArrays, g, 3, 1, {"x", 2})
-- The kind a list makes, by its values (host.set stores the same copy).
for _, case in ipairs({{{1, -2}, "integer"}, {{1, 70000}, "longint"}, {{1, 2.5}, "real"},
                       {{"a"}, "text"}, {{true, false}, "boolean"},
                       {{{day = 1, month = 2, year = 2024}}, "date"}}) do
  host.set("vList", case[1])
  eq(host.get("vList"):kind(), case[2], "a list of " .. case[2] .. " values")
  eq(#host.get("vList"), #case[1], "its length")
end
eq(host.get("vList")[1].month, 2, "a date element")
fails("a list holding tables (element 1)", grd.SetColumnArrays, g, 3, 1, {{1}, {2}})

-- A repeated out parameter gives back as many values as were asked for.
local widths = {grd.GetColumnWidths(g, 1, 4)}
eq(#widths, 4, "GetColumnWidths(g, 1, 4) gives 4 values")
eq(table.concat(widths, ","), "50,60,0,0", "the widths, 0 past the last column")
eq(select("#", grd.GetColumnWidths(g, 2, 1)), 1, "one asked, one given")
eq(select("#", grd.GetColumnWidths(g, 1, 0)), 0, "none asked, none given")

-- A window where an area belongs.
fails("pass the value win:area{...} returned", grd.SetRowCount, win, 3)

-- Keys and typing that reach no area are errors, until an area has the focus.
local w2 = host.window{title = "Keys", rect = {60, 60, 200, 300}}
local g2 = w2:area{kind = "grid", name = "K", rect = {10, 10, 120, 220}}
grd.SetColumnArrays(g2, 1, 1, {"Ann", "Bob"})
w2:update()
fails("no area of the window has the focus", w2.key, w2, "down")
fails("no area of the window has the focus", w2.type, w2, "b")
w2:activate()
w2:key("down")
w2:type("b")

-- Alerts go to standard error; host.strict(true) turns them into errors
-- naming the command and the alert's text.
host.alerts(true)
grd.SetRowCount(987654, 3)  -- not an area: an alert, and the script goes on
eq(#host.alerts(), 1, "one alert for a bad area")
eq(host.strict(true), false, "strict was off")
fails("gridora.SetRowCount: alert: ", grd.SetRowCount, 987654, 3)
eq(host.strict(false), true, "strict was on")
grd.SetRowCount(987654, 3)
fails("bad argument #1 to 'host.strict'", host.strict, 1)

-- host.array(name) fetches an existing array.
host.array("aFetched", "text", {"a", "b"})
local a = host.array("aFetched")
eq(a[2], "b", "the fetched array")
eq(a:kind(), "text", "its kind")
fails("no array of that name", host.array, "aMissing")
host.set("vNumber", 4)
fails("the variable is not an array", host.array, "vNumber")

-- Database errors say what is wrong.
db.table("Person", {{"Name", "alpha", 20}})
fails("no current record (make one current with db.load", db.delete, "Person")
fails("unknown type \"alfa\" (accepted: alpha real", db.table, "Q", {{"Name", "alfa"}})

-- In field mode the scroll position counts a new record window at once.
db.table("Order", {{"Total", "real"}})
for i = 1, 400 do db.insert("Order", {Total = i}) end
db.all("Order")
local w3 = host.window{title = "Orders", rect = {40, 40, 300, 340}}
local g3 = w3:area{kind = "grid", name = "O", rect = {10, 10, 250, 290}}
eq(grd.SetFieldColumns(g3, db.numbers("Order"), 1, 1, 1), 0, "a field column")
w3:update()
grd.ScrollTo(g3, 300, 0)
w3:update()
grd.SetRecordWindow(g3, 101, 50)
local before = grd.GetScrollPosition(g3)
w3:update()
local after = grd.GetScrollPosition(g3)
eq(before, after, "GetScrollPosition before and after the layout")
check(after <= 50, "the scroll position lies within the 50 rows")

t.done("script_binding")
