-- Where a click falls and what the settings say decide what it does: a table
-- of clicks on every zone of an area (header, divider, lock line, corner
-- boxes, scroll bars, rows, cells, below the rows) under various settings,
-- each with the state it leaves and the area event the host reads.
local t = require("gwtest")
local eq = t.eq
local grd = plugin("gridora")

-- An area at (10, 10)-(150, 210) with twelve rows and columns of 60 and 40
-- pixels: the header row from y 11 to 27 (HY in it), rows of 15 pixels from
-- y 28 (row r's middle at ROW(r)), seven rows shown; the column divider at x
-- 70, the last column's right edge at 110, the list's right edge at 194 with
-- the vertical bar right of it (its down arrow at DOWN), the band of the
-- horizontal bar below the list (the lock line at its left end, LOCK) and
-- the corner boxes right of the header (UPPER) and of that band (LOWER).
local function ROW(r) return 35 + 15 * (r - 1) end
local HY, DIVIDER, LAST_EDGE = 18, 70, 110
local DOWN, LOCK, UPPER, LOWER = {202, 127}, {11, 140}, {202, HY}, {202, 140}
local seq = 0

local function grid(settings, rows)
  seq = seq + 1
  local p = "z" .. seq
  local names, values = {}, {}
  for i = 1, rows or 12 do names[i] = "r" .. i; values[i] = 13 - i end
  local n = host.array(p .. "N", "string", names, 16)
  host.array(p .. "V", "longint", values)
  local win = host.window{title = "Zones", rect = {40, 40, 240, 340}}
  local g = win:area{kind = "grid", name = "Z" .. seq, rect = {10, 10, 150, 210}}
  grd.SetColumnArraysByName(g, 1, 2, p .. "N", p .. "V")
  grd.SetColumnWidths(g, 1, 2, 60, 40)
  grd.SetRowOptions(g, 1, 0, 0, 0, 1, 0)
  grd.SetSortOptions(g, 0, 0, 0, "", 0, 0)
  local after = settings and settings(g)
  win:update()
  win:activate()
  if after then after() end
  return win, g, n
end

-- A case's settings run before the area is first shown; what they return
-- runs after it.
local function later(f) return function(g) return function() f(g) end end end
-- A third column of 100 pixels: wider than the list, so the horizontal bar
-- and the lock line show (columns lock only with more than two).
local function wide(g)
  grd.SetColumnArraysByName(g, 1, 3, "z" .. seq .. "N", "z" .. seq .. "V", "z" .. seq .. "N")
  grd.SetColumnWidths(g, 1, 3, 60, 40, 100)
end

-- What a click may change: the selected rows, the first sort keys, the
-- widths, the locked columns, the scroll position and the first rows.
local sel = host.array("zSel", "integer", {})
local function state(g, names)
  grd.GetSelectedRows(g, sel)
  local k1, k2 = grd.GetSortOrder(g)
  local w1, w2 = grd.GetColumnWidths(g, 1, 2)
  local row, column = grd.GetScrollPosition(g)
  return string.format("sel=%s keys=%d,%d w=%d,%d lock=%d scroll=%d,%d first=%s",
    table.concat(sel:values(), ","), k1, k2, w1, w2, grd.GetLockedColumns(g), row, column,
    table.concat(names:values(), ",", 1, 2))
end

local function sort(user, dirBox, editor)
  return function(g) grd.SetSortOptions(g, 0, user, editor or 0, "", 0, dirBox or 0) end
end
-- SetColumnOptions(area; resize; inDuring; lock; hidden; pixel width; move; accepts)
local function columns(resize, lock) return function(g) grd.SetColumnOptions(g, resize, 0, lock, 0, 0, 0, 0) end end
local function both(f1, f2) return function(g) f1(g); f2(g) end end
local function click(x, y, mods) return function(w) w:click(x, y, mods) end end
local function drag(x1, y1, x2, y2) return function(w) w:drag(x1, y1, x2, y2) end end
-- Two clicks `dx` pixels apart within the double-click interval, then the
-- interval passes and the host's idle time lets a waiting single click out.
local function twoClicks(dx)
  return function(w)
    w:click(30, ROW(2))
    w:click(30 + dx, ROW(2))
    host.advance(40)
    w:idle()
  end
end
local entryMode1 = function(g) grd.SetEntryOptions(g, 1, 0, 0, 0, 0, "", 0) end

local PLAIN = "sel= keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2"
local cases = {
  -- zone, settings, action, state after, event
  {"row", nil, click(30, ROW(3)), "sel=3 keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", 1},
  {"cell of the second column", nil, click(90, ROW(2)), "sel=2 keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", 1},
  {"below the last row", nil, click(30, ROW(6)), PLAIN, nil, 3},
  {"a row dragged at once into the list under the last row", nil,
   function(w) w:drag(30, ROW(1), 30, ROW(6), nil, 1) end,
   "sel=1 keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", 1, 3},
  {"a double click reports 2", entryMode1, function(w) w:double_click(30, ROW(2)) end,
   "sel=2 keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", 2},
  {"a second click 5 pixels away is single", entryMode1, twoClicks(5),
   "sel=2 keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", 1},
  {"a second click 4 pixels away is double", entryMode1, twoClicks(4),
   "sel=2 keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", 2},
  {"header without user sort", nil, click(30, HY), PLAIN, nil},
  {"header with user sort", sort(1), click(90, HY), "sel= keys=2,0 w=60,40 lock=0 scroll=1,1 first=r12,r11", -1},
  {"option-click on a header sorts descending", sort(1), click(30, HY, "option"),
   "sel= keys=-1,0 w=60,40 lock=0 scroll=1,1 first=r9,r8", -1},
  {"sort direction box flips the first key",
   function(g) sort(1, 1)(g); return function() grd.SetSortOrder(g, 2) end end, click(UPPER[1], UPPER[2]),
   "sel= keys=-2,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", -1},
  {"sort direction box with no sort", sort(1, 1), click(UPPER[1], UPPER[2]), PLAIN, nil},
  {"divider", nil, drag(DIVIDER, HY, DIVIDER + 20, HY), "sel= keys=0,0 w=80,40 lock=0 scroll=1,1 first=r1,r2", -3},
  {"divider without column resize", columns(0, 0), drag(DIVIDER, HY, DIVIDER + 20, HY), PLAIN, nil},
  {"divider: a column keeps 3 pixels", nil, drag(DIVIDER, HY, 0, HY),
   "sel= keys=0,0 w=3,40 lock=0 scroll=1,1 first=r1,r2", -3},
  -- The list's right edge is at 194: the locked column's divider stops 60
  -- pixels before it.
  {"divider of a locked column: 60 pixels stay for the rest", both(wide, function(g) grd.SetLockedColumns(g, 1) end),
   drag(DIVIDER, HY, 160, HY), "sel= keys=0,0 w=123,40 lock=1 scroll=1,2 first=r1,r2", -3},
  {"the last column's right edge is no divider", nil, drag(LAST_EDGE, HY, LAST_EDGE + 20, HY), PLAIN, nil},
  {"lock line", both(wide, columns(1, 1)), drag(LOCK[1], LOCK[2], DIVIDER, LOCK[2]),
   "sel= keys=0,0 w=60,40 lock=1 scroll=1,2 first=r1,r2", -4},
  {"lock line without column lock", both(wide, columns(1, 0)), drag(LOCK[1], LOCK[2], DIVIDER, LOCK[2]),
   "sel= keys=0,0 w=60,40 lock=0 scroll=1,1 first=r1,r2", nil},
  {"pixel-width box without the setting", nil, click(LOWER[1], LOWER[2]), PLAIN, nil},
  {"vertical scroll bar", nil, click(DOWN[1], DOWN[2]), "sel= keys=0,0 w=60,40 lock=0 scroll=2,1 first=r1,r2", nil},
}

for _, c in ipairs(cases) do
  local name, settings, action, want, event, rows = table.unpack(c)
  local win, g, names = grid(settings, rows)
  action(win, g)
  eq(state(g, names), want, name)
  eq(win:last_event(), event, name .. ": event")
  win:close()
end

-- The window's grow box (its 15 by 15 bottom-right corner) of an area that
-- follows its window: the size picked there, kept within the limits, is
-- asked for (-9) and the host applies it. The area fills a 300 x 200 window,
-- which is then also the largest size.
local growCases = {
  -- name, resizable, drag to, size after, event
  {"grow box shrinks the window", 1, {252, 172}, "260,180", -9},
  {"grow box stops at the minimum", 1, {10, 10}, "150,120", -9},
  {"grow box stops at the maximum", 1, {380, 290}, "300,200", nil},
  {"grow box released where it started", 1, {292, 192}, "300,200", nil},
  {"no grow box when the area does not follow its window", 0, {252, 172}, "300,200", nil},
}
for _, c in ipairs(growCases) do
  local name, resizable, to, size, event = table.unpack(c)
  seq = seq + 1
  host.array("zg" .. seq, "string", {"a", "b", "c"}, 16)
  local win = host.window{title = "Grow", rect = {40, 40, 240, 340}}
  local g = win:area{kind = "grid", name = "Grow" .. seq, rect = {0, 0, 200, 300}}
  grd.SetColumnArraysByName(g, 1, 1, "zg" .. seq)
  grd.SetResizable(g, resizable, 150, 120, 400, 400)
  win:update()
  win:drag(292, 192, to[1], to[2])
  eq(table.concat({win:size()}, ","), size, name .. ": window size")
  eq(win:last_event(), event, name .. ": event")
  win:close()
end

t.done("click zones")
