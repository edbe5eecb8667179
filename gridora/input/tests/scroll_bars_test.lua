-- Scroll bars (arrows repeating while held, pages, thumbs) and the
-- column-lock divider, driven with scripted presses; pixels of a selection
-- in both looks, of cells and of a moved lock divider against golden PNGs.
-- arg[1]: folder of the golden pictures; arg[2]: folder for the snapshots.
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check
local compare = t.golden(golden, out)

-- 40 rows, four columns 60, 40, 60 and 60 wide, no headers. The list is
-- (11, 10)-(86, 194): five rows of 15 pixels. The vertical bar is x 194..210,
-- y 10..87 (arrows 16 high); the horizontal bar y 86..102, right of the lock
-- box, which sits one pixel left of the first scrolling column.
local VX, HY = 202, 94
local seq = 0
local function grid(options, height)
  height = height or 100
  seq = seq + 1
  local p = "b" .. seq
  local names, nums = {}, {}
  for i = 1, 40 do
    names[i] = string.format("Item %02d", i)
    nums[i] = i * 10
  end
  host.array(p .. "A", "string", names, 32)
  host.array(p .. "B", "longint", nums)
  host.array(p .. "C", "string", names, 32)
  host.array(p .. "D", "longint", nums)
  local win = host.window{title = "Bars", rect = {40, 40, 60 + height, 280}}
  local g = win:area{kind = "grid", name = "B" .. seq, rect = {10, 10, 10 + height, 210}}
  grd.SetColumnArraysByName(g, 1, 4, p .. "A", p .. "B", p .. "C", p .. "D")
  grd.SetColumnWidths(g, 1, 4, 60, 40, 60, 60)
  grd.SetHeaderOptions(g, 1, 0, "", 0, 0)
  if options then options(g) end
  win:update()
  win:activate()
  return win, g
end
local function position(g) return grd.GetScrollPosition(g) end

-- Vertical arrows: nothing at the ends; held, one row per tick.
do
  local win, g = grid()
  win:click(VX, 15)
  check(position(g) == 1, "up arrow at the top does nothing")
  win:hold(VX, 80, 5)
  check(position(g) == 6, "down arrow held 5 ticks scrolls 5 rows: " .. position(g))
  win:hold(VX, 15, 2)
  check(position(g) == 4, "up arrow held 2 ticks scrolls 2 rows")
  win:hold(VX, 80, 100)
  check(position(g) == 36, "held down to the end stops at the last row: " .. position(g))
  win:click(VX, 80)
  check(position(g) == 36, "down arrow with the last row shown does nothing")
  -- Pages keep one row of overlap and stop exactly at the ends.
  grd.ScrollTo(g, 20, 0)
  win:click(VX, 29)
  check(position(g) == 16, "page up moves visibleRows - 1: " .. position(g))
  win:hold(VX, 27, 20)
  check(position(g) == 1, "page up near the top stops at row 1: " .. position(g))
  win:click(VX, 65)
  check(position(g) == 5, "page down from the top: " .. position(g))
  grd.ScrollTo(g, 34, 0)
  win:click(VX, 70)
  check(position(g) == 36, "page down near the end stops at the last row: " .. position(g))
  -- The thumb: dragged to the middle of the track, released.
  grd.ScrollTo(g, 1, 0)
  win:drag(VX, 30, VX, 45, nil, 3)
  local v = position(g)
  check(v > 10 and v < 30, "the thumb dragged halfway scrolls about halfway: " .. v)
  win:drag(VX, 30 + 15, VX, 200, nil, 3)
  check(position(g) == 36, "the thumb dragged past the end scrolls to the end")
  win:close()
end

-- One visible row: pages move by one row.
do
  seq = seq + 1
  host.array("oneA", "string", {"a", "b", "c"}, 8)
  local win = host.window{title = "One", rect = {40, 40, 160, 280}}
  local g = win:area{kind = "grid", name = "One", rect = {10, 10, 110, 210}}
  grd.SetColumnArraysByName(g, 1, 1, "oneA")
  grd.SetHeaderOptions(g, 1, 0, "", 0, 0)
  grd.SetLinesAndPadding(g, 1, 2, 1, 60, 1, 2)  -- rows taller than half the list
  win:update()
  win:activate()
  win:click(VX, 60)
  check(position(g) == 2, "one visible row: page down moves one row: " .. position(g))
  win:click(VX, 30)
  check(position(g) == 1, "one visible row: page up moves one row: " .. position(g))
  win:close()
end

-- Horizontal bar: whole columns, never past its maximum; locked columns
-- stay where they are.
do
  local win, g = grid()
  local _, col = position(g)
  check(col == 1, "no horizontal scroll at first")
  win:click(20, HY)
  check(select(2, position(g)) == 1, "left arrow at the left end does nothing")
  win:click(188, HY)
  check(select(2, position(g)) == 2, "right arrow scrolls one column")
  win:hold(188, HY, 4)
  check(select(2, position(g)) == 2, "right arrow at the maximum does nothing")
  win:click(20, HY)
  check(select(2, position(g)) == 1, "left arrow scrolls back")
  win:click(150, HY)
  check(select(2, position(g)) == 2, "page right: the last partly shown column, within the maximum")
  win:click(100, HY)
  check(select(2, position(g)) == 1, "page left moves back at least one column")
  win:key("right")
  check(select(2, position(g)) == 2, "the right-arrow key scrolls a column")
  win:key("left", "option")
  check(select(2, position(g)) == 1, "option-left scrolls all the way left")
  win:close()

  win, g = grid(function(g) grd.SetLockedColumns(g, 1) end)
  win:click(188, HY)
  check(select(2, position(g)) == 3, "with one locked column the first scrolling column moves")
  compare(win, "lock_scrolled")
  win:close()
end

-- The lock divider: dragged to near a column edge it locks the columns left
-- of it (event -4); less than halfway, or released far away, nothing.
do
  local win, g = grid()
  win:drag(11, HY, 35, HY)
  check(grd.GetLockedColumns(g) == 0, "a drag less than halfway to the next edge keeps the count")
  win:drag(11, HY, 100, 250)
  check(grd.GetLockedColumns(g) == 0, "released more than 45 pixels outside: nothing changes")
  win:drag(11, HY, 108, HY)
  check(grd.GetLockedColumns(g) == 2, "dragged to the third column's edge locks two: " .. grd.GetLockedColumns(g))
  check(win:last_event() == -4, "the user's lock is reported as -4")
  win:update()
  compare(win, "lock_moved")
  win:drag(111, HY, 60, HY)
  check(grd.GetLockedColumns(g) == 1, "dragged back to the second column's edge locks one")
  win:close()
end

-- Pixels: selected rows in the classic and modern looks, with a divider
-- pattern, and cells selected in mode 2.
for _, look in ipairs({0, 1}) do
  local win, g = grid(function(g)
    grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0)
    grd.SetHeaderOptions(g, 0, 0, "", 0, look)
    grd.SetDividers(g, "Dotted", "", 0, "Dotted", "", 0)
  end, 150)
  -- Rows 1 to 3 by a shift-click, row 5 by a command-click, then the down
  -- arrow scrolls row 1 out of the list.
  win:click(30, 45)
  win:click(30, 75, "shift")
  win:click(100, 105, "cmd")
  win:click(VX, 130)
  compare(win, look == 0 and "rows_classic" or "rows_modern")
  win:close()
end
do
  local win, g = grid(function(g) grd.SetCellSelection(g, 2, 1, 1) end, 150)
  win:drag(30, 20, 100, 50)
  win:click(150, 80, "cmd")
  compare(win, "cells_selected")
  win:close()
end

t.done("scroll bars")
