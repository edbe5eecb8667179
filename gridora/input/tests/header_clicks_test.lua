-- Clicks in the header row: sorting by a column or by the direction box,
-- resizing a column by its divider, the pixel-width button, and the area
-- events the host reads for each.
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check

-- Two columns, 60 and 40 pixels wide, in an area at (10, 10)-(110, 210):
-- the header row runs from y 11 to 26, column 1 from x 10 to 70, column 2
-- from 70 to 110. Both scroll bars are shown, so upperRightBox (the sort
-- direction box) is at the header's height right of the list and
-- lowerRightBox is the area's bottom-right corner.
local HY, DIVIDER, LAST_EDGE = 18, 70, 110
local BOX_X, CORNER = 202, {202, 102}
local seq = 0
local function grid(options)
  seq = seq + 1
  local p = "h" .. seq
  local names = host.array(p .. "N", "string", {"b", "a", "c"}, 16)
  host.array(p .. "V", "longint", {2, 1, 3})
  local win = host.window{title = "Header", rect = {40, 40, 240, 340}}
  local g = win:area{kind = "grid", name = "G" .. seq, rect = {10, 10, 110, 210}}
  grd.SetColumnArraysByName(g, 1, 2, p .. "N", p .. "V")
  grd.SetColumnWidths(g, 1, 2, 60, 40)
  grd.ScrollTo(g, -2, -2)
  local after = options and options(g)
  win:update()
  win:activate()
  if after then after(g) end
  return win, g, names
end

local function widths(g)
  local w1, w2 = grd.GetColumnWidths(g, 1, 2)
  return w1 .. "," .. w2
end

-- Settings: SetSortOptions(area; sortInDuring; allowUserSort; sortEditor;
-- prompt; showSortOrder; showSortDirIndicator) and SetColumnOptions(area;
-- columnResize; inDuring; allowColumnLock; hidden; displayPixelWidth;
-- columnMove; acceptsColumnMoves).
local function sortOpts(user, editor, dirBox)
  return function(g) grd.SetSortOptions(g, 0, user, editor or 0, "", 0, dirBox or 0) end
end
local function noResize(g) grd.SetColumnOptions(g, 0, 0, 0, 0, 0, 0, 0) end

local cases = {
  -- name, settings, action, first two sort keys, names after, widths, event
  {"user sort 1 sorts at once", sortOpts(1), function(w) w:click(90, HY) end,
   "2,0", "a,b,c", "60,40", -1},
  {"option sorts descending", sortOpts(1), function(w) w:click(30, HY, "option") end,
   "-1,0", "c,b,a", "60,40", -1},
  {"user sort 3 sorts at once", sortOpts(3), function(w) w:click(30, HY) end,
   "1,0", "a,b,c", "60,40", -1},
  {"user sort 2 only reports", sortOpts(2), function(w) w:click(30, HY) end,
   "1,0", "b,a,c", "60,40", -1},
  {"no user sort: nothing", sortOpts(0), function(w) w:click(30, HY) end,
   "0,0", "b,a,c", "60,40", nil},
  {"a single key replaces the keys", function(g) return function() grd.SetSortOrder(g, 2, 1) end end,
   function(w) w:click(30, HY) end, "1,0", "a,b,c", "60,40", -1},
  {"shown direction box keeps the direction",
   function(g) sortOpts(1, 0, 1)(g); return function() grd.SetSortOrder(g, -2) end end,
   function(w) w:click(30, HY) end, "-1,0", "c,b,a", "60,40", -1},
  {"direction box flips the first key",
   function(g) sortOpts(1, 0, 1)(g); return function() grd.SetSortOrder(g, 1) end end,
   function(w) w:click(BOX_X, HY) end, "-1,0", "c,b,a", "60,40", -1},
  {"direction box without a sort: nothing", sortOpts(1, 0, 1),
   function(w) w:click(BOX_X, HY) end, "0,0", "b,a,c", "60,40", nil},
  {"direction box not shown: nothing", function(g) return function() grd.SetSortOrder(g, 1) end end,
   function(w) w:click(BOX_X, HY) end, "1,0", "a,b,c", "60,40", nil},
  {"released outside the cell: no sort", sortOpts(1),
   function(w) w:drag(30, HY, 30, 40) end, "0,0", "b,a,c", "60,40", nil},
  {"dragged far off the cell: no sort", sortOpts(1),
   function(w) w:drag(30, HY, 30, 100) end, "0,0", "b,a,c", "60,40", nil},
  -- With no column drag or move to turn into, the press stays a button.
  {"dragged far off and back: sorts", sortOpts(1),
   function(w) w:mouse_down(30, HY); w:mouse_move(30, 100); w:mouse_up(30, HY) end, "1,0", "a,b,c", "60,40", -1},
  {"sort editor with command: the editor, no header sort", sortOpts(1, 1),
   function(w) host.on_dialog(function(d) d:click(2) end); w:click(30, HY, "cmd") end, "0,0", "b,a,c", "60,40", nil},
  {"command without the sort editor sorts", sortOpts(1, 0),
   function(w) w:click(30, HY, "cmd") end, "1,0", "a,b,c", "60,40", -1},
  {"divider drag widens", nil, function(w) w:drag(DIVIDER, HY, DIVIDER + 20, HY) end,
   "0,0", "b,a,c", "80,40", -3},
  {"divider grabbed 2 pixels off", nil, function(w) w:drag(DIVIDER - 2, HY, DIVIDER + 8, HY) end,
   "0,0", "b,a,c", "70,40", -3},
  {"divider drag narrows to 3 at least", nil, function(w) w:drag(DIVIDER, HY, 0, HY) end,
   "0,0", "b,a,c", "3,40", -3},
  {"divider drag ended far below: nothing", nil, function(w) w:drag(DIVIDER, HY, DIVIDER + 20, 190) end,
   "0,0", "b,a,c", "60,40", nil},
  {"divider drag back to the start: nothing", nil,
   function(w) w:drag(DIVIDER, HY, DIVIDER, HY) end, "0,0", "b,a,c", "60,40", nil},
  {"no column resize: the divider is ignored", noResize,
   function(w) w:drag(DIVIDER, HY, DIVIDER + 20, HY) end, "0,0", "b,a,c", "60,40", nil},
  {"the last column's right edge sorts, not resizes", nil,
   function(w) w:click(LAST_EDGE - 1, HY) end, "2,0", "a,b,c", "60,40", -1},
}

for _, c in ipairs(cases) do
  local name, options, action, keys, names, wantWidths, event = table.unpack(c)
  local win, g, arr = grid(options)
  action(win)
  local k1, k2 = grd.GetSortOrder(g)
  check(k1 .. "," .. k2 == keys, name .. ": sort keys " .. k1 .. "," .. k2 .. ", want " .. keys)
  local got = table.concat(arr:values(), ",")
  check(got == names, name .. ": rows " .. got .. ", want " .. names)
  check(widths(g) == wantWidths, name .. ": widths " .. widths(g) .. ", want " .. wantWidths)
  check(win:last_event() == event, name .. ": event " .. tostring(win:last_event()) .. ", want " .. tostring(event))
  win:close()
end

-- A widened column moves the next one: its divider is now 20 pixels on.
do
  local win, g = grid()
  win:drag(DIVIDER, HY, DIVIDER + 20, HY)
  win:drag(DIVIDER + 20 + 40, HY, DIVIDER + 20 + 50, HY)
  check(widths(g) == "80,40", "the last column has no divider: " .. widths(g))
  win:drag(DIVIDER + 20, HY, DIVIDER + 10, HY)
  check(widths(g) == "70,40", "the moved divider: " .. widths(g))
  win:close()
end

-- The pixel-width button toggles the header's pixel display when the setting
-- allows it; released outside the button it does nothing.
do
  local dir = arg and arg[2] or "."
  local function shot(win, n)
    local f = dir .. "/header_pixel_" .. n .. ".png"
    win:update()
    win:snapshot(f)
    return f
  end
  local win = grid(function(g) grd.SetColumnOptions(g, 1, 0, 0, 0, 1, 0, 0) end)
  local plain = shot(win, "plain")
  win:drag(CORNER[1], CORNER[2], 150, 60)
  check(host.png_diff(plain, shot(win, "dragged")) == 0, "pixel button released outside: no change")
  win:click(CORNER[1], CORNER[2])
  local shown = shot(win, "shown")
  check(host.png_diff(plain, shown) > 0, "pixel button shows the widths")
  win:click(CORNER[1], CORNER[2])
  check(host.png_diff(plain, shot(win, "hidden")) == 0, "pixel button again hides them")
  win:close()
  local off = grid()
  local before = shot(off, "off")
  off:click(CORNER[1], CORNER[2])
  check(host.png_diff(before, shot(off, "off_clicked")) == 0, "without the setting the button does nothing")
  off:close()
end

t.done("header clicks")
print("header clicks: all checks passed")
