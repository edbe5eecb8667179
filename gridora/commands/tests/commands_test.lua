-- Column and area commands, the layout rules and sorting, driven through the
-- replacement host.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

local win = host.window{title = "Commands", rect = {40, 40, 400, 700}}
local count = 0
local function newArea(rect)
  count = count + 1
  return win:area{kind = "grid", name = "A" .. count, rect = rect or {10, 10, 210, 610}}
end
local function ints(name, n, start)
  local v = {}
  for i = 1, n do v[i] = (start or 0) + i end
  return host.array(name, "longint", v)
end

-- Binding arrays: error codes and partial application.
do
  ints("i5", 5)
  ints("j5", 5, 100)
  ints("i4", 4)
  host.array("s5", "string", {"a", "b", "c", "d", "e"}, 8)
  host.set("vText", "not an array")
  local cases = {
    {"all good", {"i5", "j5", "s5"}, 0, 3},
    {"second undefined", {"i5", "nope", "j5"}, 1, 1},
    {"unsupported kind", {"i5", "vText"}, 2, 1},
    {"size differs", {"i5", "i4", "j5"}, 3, 1},
  }
  for _, c in ipairs(cases) do
    local g = newArea()
    local names = c[2]
    eq(grd.SetColumnArraysByName(g, 1, #names, table.unpack(names)), c[3], c[1] .. ": result")
    local widths = {grd.GetColumnWidths(g, 1, 15)}
    win:update()
    widths = {grd.GetColumnWidths(g, 1, 15)}
    local bound = 0
    for i = 1, 15 do if widths[i] ~= 0 then bound = bound + 1 end end
    eq(bound, c[4], c[1] .. ": columns bound")
  end
  -- Inserting an array of another size inserts nothing for it.
  local g = newArea()
  grd.SetColumnArraysByName(g, 1, 2, "i5", "j5")
  eq(grd.InsertColumnArraysByName(g, 1, 1, "i4"), 3, "insert of another size")
  win:update()
  local w = {grd.GetColumnWidths(g, 1, 15)}
  check(w[3] == 0 and w[2] > 0, "still two columns")
end

-- The column limit: 255 columns, excess arrays dropped.
do
  local g = newArea()
  local names = {}
  for i = 1, 15 do names[i] = "i5" end
  for _ = 1, 16 do grd.InsertColumnArraysByName(g, 1, 15, table.unpack(names)) end
  -- 240 columns now; 13 more make 253.
  eq(grd.InsertColumnArraysByName(g, 1, 13, table.unpack(names, 1, 13)), 0, "up to 253 columns")
  eq(grd.InsertColumnArraysByName(g, 1, 4, "i5", "i5", "i5", "i5"), 4, "insert past 255")
  eq(grd.SetColumnArraysByName(g, 256, 3, "i5", "i5", "i5"), 4, "set past 255")
  grd.SetLockedColumns(g, 0)
  win:update()
  local w = {grd.GetColumnWidths(g, 253, 15)}
  check(w[3] > 0 and w[4] == 0, "column 255 is the last")
end

-- Field values and list-of-values ranges: SetColumnWidths from column 3 with
-- 20 values on 5 columns changes columns 3 to 5 only; widths are clamped.
do
  local g = newArea({10, 10, 210, 410})
  grd.SetColumnArraysByName(g, 1, 5, "i5", "i5", "i5", "i5", "i5")
  grd.SetColumnWidths(g, 1, 5, 50, 50, 50, 50, 50)
  grd.SetColumnWidths(g, 3, 20, 1, 2, 1000, 70, 70, 70, 70)
  win:update()
  local w = {grd.GetColumnWidths(g, 1, 5)}
  eq(w[1], 50, "column 1 untouched")
  eq(w[3], 3, "width 1 becomes 3")
  eq(w[4], 3, "width 2 becomes 3")
  -- The list is 400 - 1 - 15 = 384 wide; at most 364.
  eq(w[5], 364, "width beyond the list less 20")
end

-- One column takes the whole list width whatever its width.
do
  local g = newArea({10, 10, 110, 310})
  grd.SetColumnArraysByName(g, 1, 1, "i5")
  grd.SetColumnWidths(g, 1, 1, 40)
  win:update()
  eq(grd.GetColumnWidths(g, 1, 1), 300 - 1 - 15, "single column width")
end

-- Locking: never with two columns, and 60 pixels kept right of the locked.
do
  local g = newArea({10, 10, 110, 310})
  grd.SetColumnArraysByName(g, 1, 2, "i5", "j5")
  grd.SetLockedColumns(g, 1)
  win:update()
  eq(grd.GetLockedColumns(g), 0, "no locking with two columns")
  local h = newArea({10, 10, 110, 310})
  grd.SetColumnArraysByName(h, 1, 4, "i5", "j5", "i5", "j5")
  grd.SetColumnWidths(h, 1, 4, 100, 100, 100, 100)
  grd.SetLockedColumns(h, 3)
  win:update()
  -- Column edges at 10, 110, 210, 310 and the list ends at 294: only the
  -- edge at 210 leaves 60 pixels, so two columns lock.
  eq(grd.GetLockedColumns(h), 2, "locking keeps 60 pixels")
end

-- The list height is a whole number of rows; SetRowCount, scrolling and the
-- current row are clamped to the rows.
do
  ints("r40", 40)
  local g = newArea({10, 10, 113, 310})
  grd.SetColumnArraysByName(g, 1, 2, "r40", "r40")
  grd.SetCurrentRow(g, 50)
  win:update()
  eq(grd.GetCurrentRow(g), 40, "a saved row past the end becomes the last row")
  grd.ScrollTo(g, 100, 0)
  local row = grd.GetScrollPosition(g)
  check(row > 30 and row < 40, "scrolled to the last page, row " .. row)
  grd.SetRowCount(g, 10)
  win:update()
  row = grd.GetScrollPosition(g)
  check(row <= 10, "scroll value cut to the new maximum, row " .. row)
  grd.SetRowCount(g, -2)
  grd.SetCurrentRow(g, 40)
  win:update()
  eq(grd.GetCurrentRow(g), 40, "-2 restores the common array size")
  grd.SetRowCount(g, 0)
  win:update()
  eq(grd.GetCurrentRow(g), 0, "no rows, no current row")
end

-- An area too small for one row shows none, without failing.
do
  local g = newArea({10, 10, 30, 200})
  grd.SetColumnArraysByName(g, 1, 2, "i5", "j5")
  win:update()
  local tiny = newArea({10, 10, 11, 12})
  grd.SetColumnArraysByName(tiny, 1, 2, "i5", "j5")
  grd.SetLinesAndPadding(tiny, 0, -1, 0, 0, 0, -1)
  win:update()
  eq(grd.GetCurrentRow(tiny), 1, "tiny areas keep their rows")
end

-- Area options: one-shot and clamped values.
do
  local g = newArea()
  grd.SetColumnArraysByName(g, 1, 3, "i5", "j5", "s5")
  win:update()
  grd.ScrollTo(g, 0, 0)
  local r, c = grd.GetScrollPosition(g)
  eq(r * 10 + c, 11, "ScrollTo(0, 0) changes nothing")
  grd.SetSortOrder(g, 3, -3, 1)
  eq(table.concat({grd.GetSortOrder(g)}, ","):sub(1, 3), "3,0", "a duplicate ends the order")
  grd.SetSortOrder(g, 9, 1)
  eq(({grd.GetSortOrder(g)})[1], 0, "a column that does not exist ends the order")
  grd.SetSortOptions(g, 0, 1, 0, string.rep("x", 100), 1, 1)
  grd.SetAreaMethods(g, string.rep("m", 40), "")
end

-- Sorting.
do
  local g = newArea()
  host.array("sKey", "string", {"b", "B", "a", "b", "A", "B"}, 8)
  host.array("sSecond", "longint", {6, 5, 4, 3, 2, 1})
  host.array("sReal", "real", {1.5, 1.5, -2, 0, 1.5, 8})
  grd.SetColumnArraysByName(g, 1, 3, "sKey", "sSecond", "sReal")
  win:update()
  local key = host.get("sKey")
  host.array("sKey", "string", {"b", "B", "a", "b", "A", "B"}, 8)
  local second = host.get("sSecond")
  -- Element 0 of every array is the sort's scratch: it must come back.
  local keyArr = host.array("sKey0", "string", {"b", "B", "a", "b", "A", "B"}, 8)
  local secondArr = host.array("sSecond0", "longint", {6, 5, 4, 3, 2, 1})
  local realArr = host.array("sReal0", "real", {1.5, 1.5, -2, 0, 1.5, 8})
  keyArr[0] = "zero"
  secondArr[0] = 4242
  realArr[0] = 0.25
  local h = newArea()
  grd.SetColumnArraysByName(h, 1, 3, "sKey0", "sSecond0", "sReal0")
  win:update()
  grd.SetSortOrder(h, 1, 2)
  eq(keyArr[0], "zero", "string element 0 restored")
  eq(secondArr[0], 4242, "longint element 0 restored")
  eq(realArr[0], 0.25, "real element 0 restored")
  local keys, seconds = keyArr:values(), secondArr:values()
  -- Case-blind order: a/A first, then b/B; only exactly equal keys are
  -- ordered by the second key.
  for i = 1, 6 do
    local k = keys[i]:lower()
    check((i <= 2 and k == "a") or (i > 2 and k == "b"), "row " .. i .. " key " .. keys[i])
  end
  for i = 1, 5 do
    if keys[i] == keys[i + 1] then
      check(seconds[i] < seconds[i + 1], "equal keys ordered by the second key at row " .. i)
    end
  end
  -- Rows stay whole.
  local pairsBefore = {["b6"] = true, ["B5"] = true, ["a4"] = true, ["b3"] = true, ["A2"] = true, ["B1"] = true}
  for i = 1, 6 do check(pairsBefore[keys[i] .. seconds[i]], "row " .. i .. " kept whole") end
  -- Descending real key.
  grd.SetSortOrder(h, -3)
  local reals = realArr:values()
  for i = 1, 5 do check(reals[i] >= reals[i + 1], "descending reals at row " .. i) end
  -- A picture key sorts nothing.
  host.array("pPic", "picture", {"", "", ""})
  host.array("pNum", "longint", {3, 1, 2})
  local p = newArea()
  grd.SetColumnArraysByName(p, 1, 2, "pPic", "pNum")
  win:update()
  grd.SetSortOrder(p, 1, 2)
  eq(table.concat(host.get("pNum"), ","), "3,1,2", "a picture key sorts nothing")
  _ = key
  _ = second
end

win:close()
t.done("commands")
