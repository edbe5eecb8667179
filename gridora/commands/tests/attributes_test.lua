-- Cell and row attributes through the commands: set, read back, cleared,
-- kept in step with the row count, moved by the sort, and bad arguments.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

local win = host.window{title = "Attributes", rect = {40, 40, 300, 500}}
local count = 0
local function newArea(rows, columns)
  count = count + 1
  local v = {}
  for i = 1, rows do v[i] = i end
  local names = {}
  for c = 1, columns or 3 do
    names[c] = "at" .. count .. "_" .. c
    host.array(names[c], "longint", v)
  end
  local g = win:area{kind = "grid", name = "A" .. count, rect = {10, 10, 210, 410}}
  grd.SetColumnArraysByName(g, 1, #names, table.unpack(names))
  win:update()
  return g, names
end
local function cellList(name, columns, rows, kind)
  return host.array(name, "2d", {columns, rows}, kind or "integer")
end
-- Host palette numbers (1-based): 1 white, 2 yellow, 4 red, 7 blue, 16 black.
local function colors(g, c, r) return table.concat({grd.GetCellColor(g, c, r)}, ",") end
local function font(g, c, r) return table.concat({grd.GetCellFont(g, c, r)}, ",") end

-- Set, read and clear each attribute; clearing one keeps the others.
do
  local g = newArea(10)
  eq(font(g, 2, 3), "-1,-1", "no font and no style at first")
  eq(colors(g, 2, 3), "-1,-1", "no colours at first")
  eq(grd.GetCellEnterable(g, 2, 3), -1, "no enterability at first")
  grd.SetCellFont(g, 2, 3, 0, 0, 0, 1, "Courier")
  eq(font(g, 2, 3), "1,Courier", "style and font set")
  grd.SetCellColors(g, 2, 3, 0, 0, 0, "", 4, "Blue", 0)
  eq(colors(g, 2, 3), "4,7", "fore by number, back by name")
  grd.SetCellEnterable(g, 2, 3, 0, 0, 0, 3)
  eq(grd.GetCellEnterable(g, 2, 3), 1, "enterability is the lowest bit")
  grd.SetCellEnterable(g, 2, 3, 0, 0, 0, 0)
  eq(grd.GetCellEnterable(g, 2, 3), 0, "not enterable")
  -- Leave alone: style 256, unknown font, colour (empty, 0), unknown name.
  grd.SetCellFont(g, 2, 3, 0, 0, 0, 256, "No Such Font")
  grd.SetCellColors(g, 2, 3, 0, 0, 0, "", 0, "Not A Colour", 0)
  eq(font(g, 2, 3) .. "/" .. colors(g, 2, 3), "1,Courier/4,7", "left alone")
  grd.SetCellFont(g, 2, 3, 0, 0, 0, -1, "")
  eq(font(g, 2, 3), "-1,Courier", "style cleared, font kept")
  grd.SetCellColors(g, 2, 3, 0, 0, 0, "", 0, "", -1)
  eq(colors(g, 2, 3), "4,-1", "back cleared, fore kept")
  grd.SetCellFont(g, 2, 3, 0, 0, 0, -1, "-1")
  grd.SetCellColors(g, 2, 3, 0, 0, 0, "", -1, "", -1)
  grd.SetCellEnterable(g, 2, 3, 0, 0, 0, -1)
  eq(font(g, 2, 3) .. "/" .. colors(g, 2, 3) .. "/" .. grd.GetCellEnterable(g, 2, 3), "-1,-1/-1,-1/-1",
     "all cleared")
  -- A colour outside the host palette reads as -1.
  grd.SetCellColors(g, 1, 1, 0, 0, 0, "Pink", 0, "Red", 0)
  eq(colors(g, 1, 1), "-1,4", "pink is not a host colour")
end

-- Rectangles: corners ordered and held within the columns and rows; a last
-- corner below 1 is the first cell alone.
do
  local g = newArea(10)
  grd.SetCellColors(g, 3, 9, 2, 7, 0, "", 2, "", 0)
  local set = {}
  for r = 1, 10 do
    for c = 1, 3 do
      if grd.GetCellColor(g, c, r) == 2 then set[#set + 1] = c .. ":" .. r end
    end
  end
  eq(table.concat(set, " "), "2:7 3:7 2:8 3:8 2:9 3:9", "inverted rectangle ordered")
  grd.SetCellEnterable(g, 9, 99, 2, 2, 0, 1)
  eq(grd.GetCellEnterable(g, 3, 10) .. grd.GetCellEnterable(g, 2, 2) .. grd.GetCellEnterable(g, 1, 5), "11-1",
     "rectangle beyond the grid held within it")
  grd.SetCellEnterable(g, 2, 2, 0, 0, 0, 0)
  eq(grd.GetCellEnterable(g, 2, 2) .. grd.GetCellEnterable(g, 2, 3), "01", "last corner 0: one cell")
end

-- Cell lists, used when the rectangle's first column or row is below 1.
do
  local g = newArea(10)
  grd.SetCellColors(g, 1, 0, 0, 0, cellList("cl1", {1, 3}, {2, 2}), "", 4, "", 0)
  eq(colors(g, 1, 2) .. " " .. colors(g, 3, 2) .. " " .. colors(g, 2, 2), "4,-1 4,-1 -1,-1",
     "cells (1, 2) and (3, 2)")
  -- Entries outside the grid are skipped, the others still set.
  grd.SetCellEnterable(g, 0, 1, 0, 0, cellList("cl2", {0, 4, 2, 2}, {1, 1, 11, 5}), 1)
  eq(grd.GetCellEnterable(g, 2, 5), 1, "in-range entry of a list with bad ones")
  -- Not a cell list: nothing happens and nothing is lost.
  local bad = {
    {"longint arrays", cellList("cb1", {1}, {1}, "longint")},
    {"unequal lengths", cellList("cb2", {1, 2}, {1}, "integer")},
    {"three arrays", host.array("cb3", "2d", {{1}, {1}, {1}}, "integer")},
    {"one-dimensional array", host.array("cb4", "integer", {1, 1})},
    {"not an array", 7},
  }
  for _, b in ipairs(bad) do
    grd.SetCellFont(g, 0, 0, 0, 0, b[2], 2, "Courier")
    grd.SetCellEnterable(g, -1, 5, 0, 0, b[2], -1)
    eq(font(g, 1, 1), "-1,-1", b[1] .. ": nothing set")
    eq(grd.GetCellEnterable(g, 2, 5), 1, b[1] .. ": nothing cleared")
  end
end

-- Getters outside the grid: the font getter writes nothing, the colour and
-- enterability getters answer -1.
do
  local g = newArea(5)
  grd.SetCellColors(g, 1, 1, 3, 5, 0, "", 4, "", 4)
  grd.SetCellEnterable(g, 1, 1, 3, 5, 0, 1)
  grd.SetCellFont(g, 1, 1, 3, 5, 0, 1, "Courier")
  for _, c in ipairs({{0, 1}, {1, 0}, {4, 1}, {1, 6}, {-1, -1}}) do
    local at = c[1] .. "," .. c[2]
    eq(colors(g, c[1], c[2]), "-1,-1", "colours at " .. at)
    eq(grd.GetCellEnterable(g, c[1], c[2]), -1, "enterability at " .. at)
    eq(font(g, c[1], c[2]), "0,", "font at " .. at)
  end
  eq(colors(g, 3, 5), "4,4", "the grid's cells still set")
end

-- The row count: overrides of rows that go away are gone; new rows have none.
do
  local g = newArea(10)
  grd.SetCellColors(g, 1, 1, 3, 10, 0, "", 4, "", 2)
  grd.SetRowCount(g, 5)
  eq(colors(g, 1, 5), "4,2", "row 5 kept")
  eq(colors(g, 1, 6), "-1,-1", "row 6 is no row")
  grd.SetRowCount(g, 10)
  eq(colors(g, 1, 5), "4,2", "row 5 still kept")
  eq(colors(g, 2, 8), "-1,-1", "rows 6 to 10 came back empty")
  grd.SetCellColors(g, 2, 8, 0, 0, 0, "", 7, "", 0)
  eq(colors(g, 2, 8), "7,-1", "a row that came back takes overrides")
  -- Setting the row count with no overrides at all, and to 0.
  grd.SetRowCount(g, 0)
  grd.SetRowCount(g, 10)
  eq(colors(g, 1, 1), "-1,-1", "all gone after 0 rows")
end

-- Row commands: bad rows are held within 0..rowCount; 0 is every row.
do
  local g = newArea(5)
  grd.SetRowStyle(g, 99, 1, "Courier")
  grd.SetRowColors(g, -3, "", 4, "Yellow", 0)
  grd.SetRowStyle(g, 2, 300, "No Such Font")
  grd.SetRowStyle(g, 0, -1, "-1")
  grd.SetRowColors(g, 0, "", -1, "", -1)
  eq(colors(g, 1, 1), "-1,-1", "row commands leave cells alone")
end

-- With cell and row overrides moving with the data, a sort carries them.
do
  host.array("sortKey", "longint", {30, 10, 20})
  host.array("sortOther", "longint", {3, 1, 2})
  count = count + 1
  local g = win:area{kind = "grid", name = "S" .. count, rect = {10, 10, 210, 410}}
  grd.SetColumnArraysByName(g, 1, 2, "sortKey", "sortOther")
  win:update()
  grd.SetCellColors(g, 2, 1, 0, 0, 0, "", 4, "", 0)
  grd.SetCellFont(g, 1, 3, 0, 0, 0, 2, "")
  grd.SetSortOrder(g, 1)
  eq(table.concat(host.get("sortKey"), ","), "10,20,30", "sorted")
  eq(colors(g, 2, 3), "4,-1", "the colour followed its row to row 3")
  eq(colors(g, 2, 1), "-1,-1", "and left row 1")
  eq(font(g, 1, 2), "2,-1", "the style followed its row to row 2")
end

-- Overrides follow their columns when columns are inserted and deleted; the
-- cells of a deleted column go with it. Each column's cell in row 2 has the
-- column's own number as its style.
do
  local g = newArea(3, 4)
  for c = 1, 4 do grd.SetCellFont(g, c, 2, 0, 0, 0, c, "") end
  local function styles(n)
    local s = {}
    for c = 1, n do s[c] = (grd.GetCellFont(g, c, 2)) end
    return table.concat(s, ",")
  end
  host.array("atNew", "longint", {7, 8, 9})
  for _, step in ipairs{
    {"insert before column 2", function() grd.InsertColumnArraysByName(g, 2, 1, "atNew") end, "1,-1,2,3,4"},
    {"insert two at the end", function() grd.InsertColumnArraysByName(g, 6, 2, "atNew", "atNew") end,
     "1,-1,2,3,4,-1,-1"},
    {"delete columns 2 and 3", function() grd.DeleteColumns(g, 2, 2) end, "1,3,4,-1,-1"},
    {"delete column 1", function() grd.DeleteColumns(g, 1, 1) end, "3,4,-1,-1"},
  } do
    step[2]()
    eq(styles(select(2, step[3]:gsub(",", "")) + 1), step[3], step[1])
  end
end

win:close()
t.done("attributes")
