-- Moving rows and columns by dragging: within the area the data moves (with
-- widths, formats and attributes), onto another area of the window only the
-- target is recorded; GetRowMove and GetColumnMove answer the last move.
local t = require("gwtest")
local eq = t.eq
local grd = plugin("gridora")

-- An area at (10, 10)-(150, 210): the header row from y 11 to 27, rows of 15
-- pixels from y 28 (row r's middle at ROW(r)), seven rows shown; columns of
-- 60 and 40 pixels from x 10 (the divider at x 70, the last edge at 110).
local function ROW(r) return 35 + 15 * (r - 1) end
local HY = 18
local seq = 0

-- A grid of `rows` rows ("r1".."rN", 1..N) in window `win` at `rect`;
-- `options(g)` runs before the first update.
local function grid(win, rows, rect, options)
  seq = seq + 1
  local p = "m" .. seq
  local names, values = {}, {}
  for i = 1, rows do names[i] = "r" .. i; values[i] = i end
  local n = host.array(p .. "N", "string", names, 16)
  local v = host.array(p .. "V", "longint", values)
  local g = win:area{kind = "grid", name = "G" .. seq, rect = rect or {10, 10, 150, 210}}
  grd.SetColumnArraysByName(g, 1, 2, p .. "N", p .. "V")
  grd.SetColumnWidths(g, 1, 2, 60, 40)
  if options then options(g) end
  return g, n, v
end

local function window() return host.window{title = "Moves", rect = {40, 40, 300, 560}} end
local function show(win) win:update(); win:activate() end
local function joined(arr, n) local v = arr:values(); return table.concat(v, ",", 1, n or #v) end

-- SetRowOptions(area; multi-row; no selection; rowMoveMode; accepts row moves; move with data; no highlight)
local function rowMode(mode, accepts) return function(g) grd.SetRowOptions(g, 1, 0, mode, accepts or 0, 1, 0) end end

-- Presses at `from` (x, y), moves to each point of `path` (a tick each) and
-- releases at the last one.
local function press(win, from, path, mods)
  win:mouse_down(from[1], from[2], mods)
  for _, q in ipairs(path) do win:mouse_move(q[1], q[2]) end
  local last = path[#path] or from
  win:mouse_up(last[1], last[2])
end
local function widths(g, n) return table.concat({grd.GetColumnWidths(g, 1, n)}, ",", 1, n) end
local function hold(x, y, n) local s = {}; for i = 1, n do s[i] = {x, y} end; return s end

-- Row moves inside one area: mode, modifiers, the row pressed, where the
-- pointer goes, then the first rows, the event, and GetRowMove's source and
-- target (nil: no move recorded).
local rowCases = {
  {"plain drag with mode 4 moves down", 4, nil, 1, {{30, ROW(4) - 3}}, "r2,r3,r1,r4", -5, "1,3"},
  {"plain drag with mode 4 moves up", 4, nil, 4, {{30, ROW(1)}}, "r4,r1,r2,r3", -5, "4,1"},
  {"onto the gap just below itself: nothing", 4, nil, 2, {{30, ROW(3)}}, "r1,r2,r3,r4", 1, nil},
  {"mode 1 moves with exactly option", 1, "option", 1, {{30, ROW(3)}}, "r2,r1,r3,r4", -5, "1,2"},
  {"mode 1 without option only selects", 1, nil, 1, {{30, ROW(3)}}, "r1,r2,r3,r4", 1, nil},
  {"mode 1 with option and shift: no move", 1, "option+shift", 1, {{30, ROW(3)}}, "r1,r2,r3,r4", 1, nil},
  {"mode 4 with command: no move", 4, "cmd", 1, {{30, ROW(3)}}, "r1,r2,r3,r4", 1, nil},
  {"held below the list it scrolls to the end", 4, nil, 1, hold(30, 145, 12), "r2,r3,r4,r5", -5, "1,12"},
  {"style 2 never moves inside the area", 5, nil, 1, {{30, ROW(3)}}, "r1,r2,r3,r4", 1, nil},
  {"style 3 moves inside the grown list", 6, nil, 1, {{220, ROW(3)}}, "r2,r1,r3,r4", -5, "1,2"},
}

for _, c in ipairs(rowCases) do
  local name, mode, mods, row, path, want, event, move = table.unpack(c)
  local win = window()
  local g, names = grid(win, 12, nil, rowMode(mode))
  show(win)
  press(win, {30, ROW(row)}, path, mods)
  eq(joined(names, 4), want, name .. ": rows")
  eq(win:last_event(), event, name .. ": event")
  local s, tg, area = grd.GetRowMove(g)
  if move then
    eq(s .. "," .. tg, move, name .. ": GetRowMove")
    eq(area, g, name .. ": the area that took the move")
  end
  win:close()
end

-- With the data: the other columns, the row colours and the selection move
-- with the row. The moved area looks like one built in the final order.
do
  local win = window()
  local g, names, values = grid(win, 5, nil, function(g)
    rowMode(4)(g)
    grd.SetRowColors(g, 1, "", 0, "Yellow", 0)
  end)
  show(win)
  press(win, {30, ROW(1)}, {{30, ROW(4) - 3}})
  eq(joined(names), "r2,r3,r1,r4,r5", "with data: names")
  eq(joined(values), "2,3,1,4,5", "with data: the second column")
  local sel = host.array("mSel", "integer", {})
  grd.GetSelectedRows(g, sel)
  eq(joined(sel), "3", "with data: the moved row is selected")
  win:click(30, ROW(3), "cmd")  -- unselected, so that its colour shows
  win:update()
  local dir = arg and arg[2] or "."
  win:snapshot(dir .. "/moved_rows.png")
  win:close()

  local built = window()
  local b, bn, bv = grid(built, 5, nil, function(b)
    rowMode(4)(b)
    grd.SetRowColors(b, 3, "", 0, "Yellow", 0)
  end)
  for i, v in ipairs({"r2", "r3", "r1", "r4", "r5"}) do bn[i] = v end
  for i, v in ipairs({2, 3, 1, 4, 5}) do bv[i] = v end
  show(built)
  built:snapshot(dir .. "/built_rows.png")
  eq(host.png_diff(dir .. "/moved_rows.png", dir .. "/built_rows.png"), 0, "the moved row keeps its colour")
  built:close()
end

-- Every kind of array moves its element: reals, integers, dates, texts and
-- booleans (one bit each), the hidden column's too.
do
  local win = window()
  local cols = {
    host.array("mkR", "real", {1.5, 2.5, 3.5, 4.5}),
    host.array("mkI", "integer", {1, 2, 3, 4}),
    host.array("mkD", "date", {{day = 1, month = 1, year = 2001}, {day = 2, month = 2, year = 2002},
                               {day = 3, month = 3, year = 2003}, {day = 4, month = 4, year = 2004}}),
    host.array("mkT", "text", {"one", "two", "three", "four"}),
    host.array("mkB", "boolean", {true, false, false, true}),
  }
  local g = win:area{kind = "grid", name = "Kinds", rect = {10, 10, 150, 210}}
  grd.SetColumnArraysByName(g, 1, 5, "mkR", "mkI", "mkD", "mkT", "mkB")
  grd.SetColumnWidths(g, 1, 5, 30, 30, 30, 30, 30)
  grd.SetColumnOptions(g, 1, 0, 1, 1, 0, 0, 0)  -- the last column hidden
  rowMode(4)(g)
  show(win)
  press(win, {20, ROW(1)}, {{20, ROW(4) - 3}})
  local function text(v) return type(v) == "table" and v.year or tostring(v) end
  local got = {}
  for i, a in ipairs(cols) do
    local vals = {}
    for j, v in ipairs(a:values()) do vals[j] = text(v) end
    got[i] = table.concat(vals, " ")
  end
  eq(table.concat(got, "|"), "2.5 3.5 1.5 4.5|2 3 1 4|2002 2003 2001 2004|two three one four|false false true true",
     "every kind of array")
  win:close()
end

-- An array shown in two columns moves its element once.
do
  local win = window()
  local g, names = grid(win, 5, nil, rowMode(4))
  grd.SetColumnArraysByName(g, 1, 3, "m" .. seq .. "N", "m" .. seq .. "V", "m" .. seq .. "N")
  show(win)
  press(win, {30, ROW(1)}, {{30, ROW(4) - 3}})
  eq(joined(names), "r2,r3,r1,r4,r5", "an array in two columns")
  win:close()
end

-- Cell attributes follow a moved row unless SetCellSelection says they stay.
for _, c in ipairs({{1, "1,-1", "-1,-1"}, {0, "-1,-1", "1,-1"}}) do
  local withData, atOne, atThree = table.unpack(c)
  local win = window()
  local g = grid(win, 5, nil, function(g)
    rowMode(4)(g)
    grd.SetCellSelection(g, 0, withData, 1)
    grd.SetCellFont(g, 2, 1, 0, 0, 0, 1, "")
  end)
  show(win)
  press(win, {30, ROW(1)}, {{30, ROW(4) - 3}})
  local what = "cell attributes with move-with-data " .. withData
  eq(table.concat({grd.GetCellFont(g, 2, 1)}, ","), atThree, what .. ": the cell's old row")
  eq(table.concat({grd.GetCellFont(g, 2, 3)}, ","), atOne, what .. ": the moved row")
  win:close()
end

-- Onto another area of the window: only recorded, never moved; areas that
-- do not accept (or drop areas whose value is 0) take nothing.
-- The second grid sits at (10, 260)-(150, 460) and the drop area at
-- (170, 10)-(230, 210).
local OTHER = {10, 260, 150, 460}
local crossCases = {
  -- name, mover's mode, other accepts, drop value, where to (a point or a
  -- path), event, GetRowMove (source, target, area), the other's rows (5)
  {"style 2 onto an accepting grid", 5, 1, 1, {300, ROW(3)}, -5, "2,3,other"},
  {"style 3 outside its list onto a grid", 6, 1, 1, {300, ROW(1)}, -5, "2,1,other"},
  {"a grid that does not accept", 5, 0, 1, {300, ROW(3)}, 1, nil},
  {"style 1 never leaves the area", 4, 1, 1, {300, ROW(5)}, -5, "2,4,self"},
  {"a drop area accepting rows", 5, 0, 1, {60, 200}, -5, "2,0,drop"},
  {"a drop area refusing rows", 5, 0, 0, {60, 200}, 1, nil},
  {"held below another grid it scrolls to its end", 5, 1, 1, hold(300, 145, 12), -5, "2,13,other", 12},
}

for _, c in ipairs(crossCases) do
  local name, mode, accepts, dropValue, to, event, move, otherRows = table.unpack(c)
  local win = window()
  local g, names = grid(win, 12, nil, rowMode(mode))
  local o, onames = grid(win, otherRows or 5, OTHER, rowMode(0, accepts))
  local d = win:area{kind = "drop", name = "D" .. seq, rect = {170, 10, 230, 210}}
  grd.SetDropAreaValues(d, dropValue, 1)
  show(win)
  local path = type(to[1]) == "table" and to or {to, to}
  table.insert(path, 1, {150, ROW(2)})
  press(win, {30, ROW(2)}, path)
  eq(win:last_event(), event, name .. ": event")
  eq(joined(onames, 5), "r1,r2,r3,r4,r5", name .. ": the other grid's rows")
  if move then
    local s, tg, area = grd.GetRowMove(g)
    local who = ({other = o, drop = d, self = g})[move:match("[a-z]+$")]
    eq(s .. "," .. tg, move:match("^%d+,%d+"), name .. ": GetRowMove")
    eq(area, who, name .. ": the receiving area")
    if move:match("self") then eq(joined(names, 3), "r1,r3,r4", name .. ": moved inside") end
    if not move:match("self") then eq(joined(names, 3), "r1,r2,r3", name .. ": nothing moved") end
  end
  win:close()
end

-- The feedback goes with the release: a row carried over another grid, a
-- drop area and back, released where nothing takes it, leaves the window as
-- it was.
do
  local win = window()
  grid(win, 12, nil, rowMode(6))
  local o = grid(win, 5, OTHER, rowMode(0, 1))
  local d = win:area{kind = "drop", name = "Dfb", rect = {170, 10, 230, 210}}
  grd.SetDropAreaValues(d, 1, 1)
  show(win)
  win:update()
  local dir = arg and arg[2] or "."
  win:snapshot(dir .. "/moves_before.png")
  press(win, {30, ROW(2)}, {{100, ROW(2)}, {300, ROW(2)}, {300, 145}, {60, 200}, {480, 240}})
  eq(win:last_event(), 1, "released nowhere: no move")
  win:click(30, ROW(2), "cmd")  -- the pressed row unselected again
  win:snapshot(dir .. "/moves_after.png")
  eq(host.png_diff(dir .. "/moves_before.png", dir .. "/moves_after.png"), 0, "no feedback left behind")
  win:close()
end

-- Columns. SetColumnOptions(area; resize; inDuring; lock; hidden; pixel
-- width; columnMoveMode; accepts column moves).
local function columnMode(mode, accepts, sort)
  return function(g)
    grd.SetColumnOptions(g, 1, 0, 1, 0, 0, mode, accepts or 0)
    grd.SetSortOptions(g, 0, sort or 0, 0, "", 0, 0)
  end
end

local columnCases = {
  -- name, mode, user sort, from x, to x, widths, rows after, event, GetColumnMove
  {"a column moved right keeps its width", 1, 0, 30, 150, "40,60", "r1,r2,r3", -7, "1,2"},
  {"a column moved left", 1, 0, 90, 20, "40,60", "r1,r2,r3", -7, "2,1"},
  {"dropped on its own gap: nothing", 1, 0, 30, 40, "60,40", "r1,r2,r3", nil, nil},
  {"no move mode: nothing", 0, 0, 30, 150, "60,40", "r1,r2,r3", nil, nil},
  {"with user sort, leaving the cell moves", 1, 1, 30, 150, "40,60", "r1,r2,r3", -7, "1,2"},
  {"with user sort, released inside sorts", 1, 1, 30, 35, "60,40", "r1,r10,r11", -1, nil},
}

for _, c in ipairs(columnCases) do
  local name, mode, sort, fromX, toX, want, rows, event, move = table.unpack(c)
  local win = window()
  local g, names = grid(win, 12, nil, function(g)
    columnMode(mode, 0, sort)(g)
    grd.SetCellFont(g, 1, 2, 0, 0, 0, 1, "")
  end)
  show(win)
  press(win, {fromX, HY}, {{toX, HY}})
  eq(widths(g, 2), want, name .. ": widths")
  eq(win:last_event(), event, name .. ": event")
  eq(joined(names, 3), rows, name .. ": rows")
  if move then
    eq(table.concat({grd.GetCellFont(g, 2, 2)}, ","), "1,-1", name .. ": the cell attribute followed")
    local s, tg = grd.GetColumnMove(g)
    eq(s .. "," .. tg, move, name .. ": GetColumnMove")
  end
  win:close()
end

-- Locked columns stay on their side of the lock line; a moved column keeps
-- the sort key that names it. Columns of 50, 40 and 30 pixels, the first
-- one locked.
do
  local win = window()
  host.array("mLN", "string", {"a", "b", "c"}, 16)
  host.array("mLV", "longint", {1, 2, 3})
  host.array("mLW", "string", {"x", "y", "z"}, 16)
  local g = win:area{kind = "grid", name = "Locked", rect = {10, 10, 150, 210}}
  grd.SetColumnArraysByName(g, 1, 3, "mLN", "mLV", "mLW")
  grd.SetColumnWidths(g, 1, 3, 50, 40, 30)
  columnMode(1)(g)
  grd.SetLockedColumns(g, 1)
  grd.SetSortOrder(g, -3)
  show(win)
  press(win, {30, HY}, {{115, HY}})  -- the locked column towards the end
  eq(widths(g, 3), "50,40,30", "a locked column stays locked")
  press(win, {115, HY}, {{20, HY}})  -- the last column over the locked one
  eq(widths(g, 3), "50,30,40", "a scrolling column stays right of the lock")
  eq(table.concat({grd.GetSortOrder(g)}, ",", 1, 2), "-2,0", "the sort key follows its column")
  win:close()
end

-- Field mode: a row move is reported and the records stay where they are;
-- a column moves with its field, so the area then looks (and reloads its
-- rows) like one built with the fields in the new order.
do
  local tbl = db.table("Moved", {{"Name", "alpha", 12}, {"Qty", "longint"}})
  for i = 1, 12 do db.insert("Moved", {Name = "n" .. i, Qty = i * 10}) end
  db.all("Moved")
  local titles = {"Name", "Qty"}
  local function fieldGrid(win, name, f1, f2, w1, w2, options)
    local g = win:area{kind = "grid", name = name, rect = {10, 10, 150, 210}}
    grd.SetFieldColumns(g, tbl, 1, 2, f1, f2)
    grd.SetColumnWidths(g, 1, 2, w1, w2)
    grd.SetColumnHeaders(g, 1, 2, titles[f1], titles[f2])
    options(g)
    show(win)
    return g
  end

  local win = window()
  local g = fieldGrid(win, "FR", 1, 2, 60, 40, rowMode(4))
  press(win, {30, ROW(1)}, {{30, ROW(4) - 3}})
  eq(win:last_event(), -5, "field mode: the row move is reported")
  eq(table.concat({grd.GetRowMove(g)}, ",", 1, 2), "1,3", "field mode: GetRowMove")
  eq(db.records("Moved")[1].Name, "n1", "field mode: the records stay")
  win:close()

  local dir = arg and arg[2] or "."
  local shots = {}
  for _, c in ipairs({{"FC", 1, 2, 60, 40, true}, {"FB", 2, 1, 40, 60, false}}) do
    local name, f1, f2, w1, w2, move = table.unpack(c)
    local w = window()
    local a = fieldGrid(w, name, f1, f2, w1, w2, columnMode(1))
    if move then
      press(w, {30, HY}, {{150, HY}})
      eq(w:last_event(), -7, "field mode: the column move is reported")
    end
    w:update()
    grd.ScrollTo(a, 3, 0)
    w:update()
    shots[#shots + 1] = dir .. "/moves_field_" .. name .. ".png"
    w:snapshot(shots[#shots])
    w:close()
  end
  eq(host.png_diff(shots[1], shots[2]), 0, "field mode: the moved column shows its field")
end

-- Columns onto another grid: recorded only when it accepts them.
for _, c in ipairs({{"accepting", 1, -7}, {"not accepting", 0, nil}}) do
  local name, accepts, event = table.unpack(c)
  local win = window()
  local g = grid(win, 5, nil, columnMode(2))
  local o = grid(win, 5, OTHER, columnMode(0, accepts))
  show(win)
  press(win, {30, HY}, {{200, HY}, {340, HY}})
  eq(win:last_event(), event, "column onto a grid " .. name .. ": event")
  eq(widths(o, 2), "60,40", "column onto a grid " .. name .. ": the other keeps its columns")
  if event then
    local s, tg, area = grd.GetColumnMove(g)
    eq(s .. "," .. tg .. "," .. area, "1,2," .. o, "column onto a grid: GetColumnMove")
  end
  win:close()
end

-- Pictures of the feedback while the button is still down, taken once the
-- area has followed the pointer to a step: the gap inside the area (frame
-- and triangle), a column's gap above the header, and beyond the area the
-- moved row's outline with the gap in an accepting grid or an inverted drop
-- area. GW_UPDATE_GOLDEN=1 replaces the golden pictures.
do
  local golden, out = arg[1], arg[2] or "."
  local function compare(name)
    local shot, ref = out .. "/" .. name .. ".png", golden .. "/" .. name .. ".png"
    if os.getenv("GW_UPDATE_GOLDEN") == "1" then
      local f = assert(io.open(shot, "rb")); local data = f:read("a"); f:close()
      f = assert(io.open(ref, "wb")); f:write(data); f:close()
      return
    end
    eq(host.png_diff(shot, ref), 0, name .. ": pixels that differ from the golden picture")
  end
  local win = window()
  local g = grid(win, 12, nil, function(g) rowMode(6)(g); columnMode(1)(g) end)
  grid(win, 5, OTHER, rowMode(0, 1))
  local d = win:area{kind = "drop", name = "Dshot", rect = {170, 10, 230, 210}}
  grd.SetDropAreaValues(d, 1, 1)
  show(win)
  win:mouse_down(30, ROW(2))
  win:mouse_move(40, ROW(5) - 3, out .. "/move_row_inside.png")
  win:mouse_move(300, ROW(3), out .. "/move_row_other_grid.png")
  win:mouse_move(60, 200, out .. "/move_row_drop_area.png")
  win:mouse_up(480, 240)
  win:mouse_down(90, HY)
  win:mouse_move(20, HY, out .. "/move_column_inside.png")
  win:mouse_up(480, 240)
  for _, name in ipairs({"move_row_inside", "move_row_other_grid", "move_row_drop_area", "move_column_inside"}) do
    compare(name)
  end
  win:close()
end

t.done("moves")
