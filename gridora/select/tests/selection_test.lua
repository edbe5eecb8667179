-- Selecting rows and cells with the mouse, the keyboard and commands, and
-- the area events the host reads.
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check
local function same(got, want, what)
  local a, b = table.concat(got, ","), table.concat(want, ",")
  check(a == b, what .. ": got {" .. a .. "}, want {" .. b .. "}")
end

-- A grid of 40 rows and 4 columns without headers: the list starts one
-- pixel below the area's top, rows are 15 pixels high, five rows show.
local TOP, ROW = 11, 15
local function y(row) return TOP + ROW * (row - 1) + 7 end -- row 1-based, list not scrolled

local seq = 0
local function grid(options)
  seq = seq + 1
  local p = "s" .. seq
  local names, nums, texts = {}, {}, {}
  for i = 1, 40 do
    names[i] = string.format("%s %02d", i <= 20 and "Apple" or "Pear", i)
    nums[i] = i * 10
    texts[i] = string.format("text %02d", i)
  end
  names[3] = ""  -- an empty cell
  host.array(p .. "Name", "string", names, 32)
  host.array(p .. "Num", "longint", nums)
  host.array(p .. "Text", "text", texts)
  host.array(p .. "Day", "date", (function()
    local t = {}
    for i = 1, 40 do t[i] = {day = 1 + i % 28, month = 1, year = 2000 + i} end
    return t
  end)())
  local win = host.window{title = "Selection", rect = {40, 40, 240, 340}}
  local g = win:area{kind = "grid", name = "G" .. seq, rect = {10, 10, 110, 210}}
  grd.SetColumnArraysByName(g, 1, 4, p .. "Name", p .. "Num", p .. "Text", p .. "Day")
  grd.SetColumnWidths(g, 1, 4, 60, 40, 60, 60)
  grd.SetHeaderOptions(g, 1, 0, "", 0, 0)
  if options then options(g) end
  win:update()
  win:activate()
  return win, g
end

local function selected(g)
  local a = host.array("aSel", "integer", {})
  grd.GetSelectedRows(g, a)
  return a:values()
end

-- Single-row mode: a click selects and is reported at once (event 1); a
-- command-click on the current row keeps it unless no selection is allowed.
do
  local win, g = grid()
  win:click(30, y(3))
  check(grd.GetCurrentRow(g) == 3, "single click selects row 3")
  check(win:last_event() == 1, "a click is reported as event 1")
  win:click(30, y(3), "cmd")
  check(grd.GetCurrentRow(g) == 3, "command-click keeps the row without grd_no_selection")
  grd.SetRowOptions(g, 0, 1, 0, 0, 0, 0)
  win:click(30, y(3), "cmd")
  check(grd.GetCurrentRow(g) == 0, "command-click clears the row with grd_no_selection")
  -- Below the last row nothing happens (40 rows fill the list, so use a
  -- short grid).
  grd.SetRowCount(g, 2)
  win:update()
  win:click(30, y(1))
  win:click(30, y(4))
  check(grd.GetCurrentRow(g) == 1, "a click under the last row does nothing")
  win:close()
end

-- Multi-row mode: click, shift-click both sides of the anchor, command-click.
do
  local win, g = grid(function(g) grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0) end)
  win:click(30, y(5), "shift")
  same(selected(g), {5}, "shift-click with an empty selection is a plain click")
  win:click(30, y(2))
  same(selected(g), {2}, "a click selects one row")
  win:click(30, y(5), "shift")
  same(selected(g), {2, 3, 4, 5}, "shift-click extends from the anchor")
  win:click(30, y(1), "shift")
  same(selected(g), {1, 2}, "shift-click above the anchor turns the range over")
  win:click(30, y(4), "cmd")
  same(selected(g), {1, 2, 4}, "command-click adds one row")
  win:click(30, y(5), "shift")
  same(selected(g), {1, 2, 4, 5}, "the command-clicked row is the new anchor")
  win:click(30, y(2), "cmd")
  same(selected(g), {1, 4, 5}, "command-click removes one row")

  -- A drag selects the rows passed over; past the bottom it scrolls.
  win:drag(30, y(1), 30, y(4), nil, 6)
  same(selected(g), {1, 2, 3, 4}, "a drag selects a range")
  win:drag(30, y(4), 30, y(2), nil, 4)
  same(selected(g), {2, 3, 4}, "a drag upwards from row 4")
  win:mouse_down(30, y(2))
  win:mouse_move(30, y(5))
  for _ = 1, 5 do win:mouse_move(30, 150) end
  win:mouse_up(30, 150)
  local rows = selected(g)
  check(#rows == 9 and rows[1] == 2 and rows[9] == 10, "dragging below the list extends and scrolls: " .. #rows)
  check(select(1, grd.GetScrollPosition(g)) == 6, "the list scrolled to row 10")

  -- Commands: out-of-range rows are skipped; the first listed row is the
  -- anchor and the last the end.
  grd.SetSelectedRows(g, host.array("aWant", "integer", {0, 3, 99, -1, 41, 40}))
  same(selected(g), {3, 40}, "SetSelectedRows skips rows out of range")
  grd.SetSelectedRows(g, host.array("aWant2", "integer", {7, 8, 9}))
  win:update()
  win:click(30, y(1), "shift")  -- the list shows rows 6..10
  same(selected(g), {6, 7}, "the anchor is the first listed row")
  local longs = host.array("aLongs", "longint", {5, 6})
  check(grd.GetSelectedRows(g, longs) == 1, "another array kind answers 1")
  same(longs:values(), {5, 6}, "an array of another kind is left alone")
  grd.SetSelectedRows(g, longs)
  same(selected(g), {6, 7}, "SetSelectedRows ignores an array of another kind")

  -- Select all, and the row count shrinking and growing.
  win:send(g, 35)
  check(#selected(g) == 40, "select-all selects every row")
  check(win:last_event() == -2, "select-all reports -2")
  grd.SetRowCount(g, 10)
  win:update()
  grd.SetSelectedRows(g, host.array("aSome", "integer", {9, 10}))
  grd.SetRowCount(g, 9)
  grd.SetRowCount(g, 12)
  win:update()
  same(selected(g), {}, "a new layout after a count change clears the selection")
  grd.SetSelectedRows(g, host.array("aSome2", "integer", {9, 10}))
  grd.SetRowCount(g, 9)
  same(selected(g), {9}, "the selection follows a shrinking count")
  grd.SetRowCount(g, 12)
  same(selected(g), {9}, "rows added by a growing count are not selected")
  win:close()
end

-- Single-row mode does not answer the multi-row commands.
do
  local win, g = grid()
  win:click(30, y(2))
  local a = host.array("aNone", "integer", {4})
  grd.SetSelectedRows(g, a)
  check(grd.GetCurrentRow(g) == 2, "SetSelectedRows does nothing in single-row mode")
  check(grd.GetSelectedRows(g, a) == 1 and #a == 1, "GetSelectedRows leaves the array in single-row mode")
  win:close()
end

-- Double clicks: with entry mode 1 a single click is reported after the
-- double-click interval, a double click (two clicks within it, at most 4
-- pixels apart) at once.
do
  local win, g = grid(function(g) grd.SetEntryOptions(g, 1, 0, 0, 0, 0, "", 0) end)
  host.set("GridoEvt", 0)
  win:click(30, y(2))
  check(host.get("GridoEvt") == 0, "mode 1: the single click waits")
  host.advance(30)
  win:idle()
  check(host.get("GridoEvt") == 1, "mode 1: the single click is reported after the interval")
  win:double_click(30, y(3))
  check(host.get("GridoEvt") == 2, "mode 1: a double click is reported at once")
  host.advance(40)
  win:idle()
  check(host.get("GridoEvt") == 2, "the double click's first click is not reported later")
  host.set("GridoEvt", 0)
  win:click(30, y(2))
  win:click(35, y(2))
  check(host.get("GridoEvt") == 0, "5 pixels apart: not a double click")
  host.advance(30)
  win:idle()
  check(host.get("GridoEvt") == 1, "5 pixels apart: a single click, reported after the interval")
  win:click(30, y(4))
  win:click(34, y(4) + 4)
  check(host.get("GridoEvt") == 2, "within 4 pixels: a double click")
  win:close()
end

-- Keys in single-row mode move the selection; keyboard moves are reported
-- as a click once the double-click interval has passed.
do
  local win, g = grid(function(g) grd.SetCurrentRow(g, 0) end)
  check(grd.GetCurrentRow(g) == 0, "no current row")
  win:key("up")
  check(grd.GetCurrentRow(g) == 1, "up with no current row selects the first")
  win:key("up")
  check(grd.GetCurrentRow(g) == 1, "up at the first row stays")
  host.set("GridoEvt", 0)
  win:key("down")
  check(grd.GetCurrentRow(g) == 2, "down moves one row")
  host.advance(30)
  win:idle()
  check(host.get("GridoEvt") == 1, "a keyboard move is reported as a click")
  win:key("down", "option")
  check(grd.GetCurrentRow(g) == 40, "option-down selects the last row")
  check(select(1, grd.GetScrollPosition(g)) == 36, "and scrolls it into view")
  win:key("down")
  check(grd.GetCurrentRow(g) == 40, "down at the last row stays")
  win:key("up", "option")
  check(grd.GetCurrentRow(g) == 1 and select(1, grd.GetScrollPosition(g)) == 1, "option-up selects the first row")
  check(win:key("tab") == 110 and win:key("tab", "shift") == 111, "Tab goes back to the host as 110 and 111")
  win:close()

  -- Down with no current row selects the first row too; in multi-row mode
  -- the arrows only scroll.
  win, g = grid(function(g) grd.SetCurrentRow(g, 0) end)
  win:key("down")
  check(grd.GetCurrentRow(g) == 1, "down with no current row selects the first")
  win:close()
  win, g = grid(function(g) grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0) end)
  win:click(30, y(2))
  win:key("down")
  win:key("down")
  check(select(1, grd.GetScrollPosition(g)) == 3, "multi-row: down scrolls")
  same(selected(g), {2}, "multi-row: arrows leave the selection")
  win:key("up", "option")
  check(select(1, grd.GetScrollPosition(g)) == 1, "multi-row: option-up scrolls to the top")
  win:close()
  win, g = grid(function(g) grd.SetRowCount(g, 0) end)
  win:key("down")
  win:key("up")
  check(grd.GetCurrentRow(g) == 0, "no rows: arrows do nothing")
  win:close()
end

-- Type-ahead on the sorted column: bursts within the double-click interval
-- narrow the search; a pause starts again from the top.
do
  local win, g = grid()
  grd.SetSortOrder(g, 1)  -- the empty name sorts first
  win:type("pear 3")
  check(grd.GetCurrentRow(g) == 30, "\"pear 3\" finds Pear 30")
  host.advance(31)
  win:type("ap")
  check(grd.GetCurrentRow(g) == 2, "after a pause \"ap\" starts from the top, passing the empty cell")
  host.advance(31)
  win:type("pa", 31)
  check(grd.GetCurrentRow(g) == 2, "keys further apart than the interval are bursts of one")
  host.advance(31)
  win:type("b")
  check(grd.GetCurrentRow(g) == 21, "a text that no row starts with finds the next row after it")
  host.advance(31)
  win:type("zz")
  check(grd.GetCurrentRow(g) == 40, "past every row the search stops at the last")
  win:close()

  win, g = grid()
  grd.SetSortOrder(g, 3)
  win:type("TEXT 1")
  check(grd.GetCurrentRow(g) == 10, "text column: \"TEXT 1\" finds text 10")
  win:close()

  for _, column in ipairs({2, 4}) do
    win, g = grid()
    grd.SetSortOrder(g, column)
    grd.SetCurrentRow(g, 5)
    win:type("3")
    check(grd.GetCurrentRow(g) == 5, "typing in a list sorted on column " .. column .. " does nothing")
    win:close()
  end
  win, g = grid(function(g) grd.SetCurrentRow(g, 5) end)
  win:type("p")
  check(grd.GetCurrentRow(g) == 5, "typing in an unsorted list does nothing")
  win:close()

  -- In multi-row mode typing scrolls to the row and leaves the selection.
  win, g = grid(function(g) grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0) end)
  grd.SetSortOrder(g, 1)
  win:click(30, y(1))
  win:type("pear 25")
  check(select(1, grd.GetScrollPosition(g)) == 21, "multi-row: typing scrolls row 25 into view")
  same(selected(g), {1}, "multi-row: typing leaves the selection")
  win:close()
end

-- Cell selection: mode 2 with clicks, shift-clicks, command-clicks and
-- drags; mode 1 with its one current cell.
do
  local X = {30, 80, 130, 180}  -- a point in each column
  local win, g = grid(function(g) grd.SetCellSelection(g, 2, 1, 1) end)
  local function cells()
    local list = host.array("aCells", "2d", {{}, {}}, "integer")
    local c0, r0, c1, r1 = select(2, grd.GetSelectedCells(g, list))
    local pairs_ = {}
    for i = 1, #list[1] do pairs_[#pairs_ + 1] = list[1][i] .. ":" .. list[2][i] end
    return {c0, r0, c1, r1}, pairs_
  end
  win:click(X[2], y(2))
  win:click(X[4], y(3), "shift")
  same((cells()), {2, 2, 4, 3}, "click (2,2), shift-click (4,3)")
  win:click(X[3], y(2), "shift")
  same((cells()), {2, 2, 3, 2}, "shift-click (3,2) shrinks the rectangle")
  win:click(X[3], y(2), "cmd")
  same((cells()), {2, 2, 0, 0}, "command-click deselects one cell")
  win:click(X[1], y(1))
  win:click(X[3], y(3), "cmd")
  local corners, list = cells()
  same(corners, {0, 0, 0, 0}, "two separate cells are not a rectangle")
  same(list, {"1:1", "3:3"}, "the cell list names both")
  win:drag(X[1], y(4), X[2], y(5))
  same((cells()), {1, 4, 2, 5}, "a drag selects a rectangle")
  win:mouse_down(X[1], y(1))
  win:mouse_move(X[1], y(3))
  for _ = 1, 4 do win:mouse_move(X[1], 140) end
  win:mouse_up(X[1], 140)
  local c = cells()
  check(c[1] == 1 and c[2] == 1 and c[3] == 1 and c[4] == 9, "a drag below the list scrolls: " .. table.concat(c, ","))
  grd.ScrollTo(g, 1, 1)
  win:mouse_down(X[1], y(1))
  for _ = 1, 3 do win:mouse_move(200, y(1)) end
  win:mouse_up(200, y(1))
  same((cells()), {1, 1, 4, 1}, "a drag right of the list reaches the last column")
  check(select(2, grd.GetScrollPosition(g)) == 2, "and scrolls the columns")
  win:send(g, 35)
  same((cells()), {1, 1, 4, 40}, "select-all selects every cell")

  -- SetSelectedCells: a rectangle (held in range), or the cell list when
  -- the first row is 0.
  grd.SetSelectedCells(g, 3, 2, 9, 1)
  same((cells()), {3, 1, 4, 2}, "corners are held in range and ordered")
  grd.SetSelectedCells(g, 2, 5, 0, 0)
  same((cells()), {2, 5, 0, 0}, "a last corner of 0 selects one cell")
  local want = host.array("aWantCells", "2d", {{1, 9, 4}, {2, 2, 40}}, "integer")
  grd.SetSelectedCells(g, 1, 0, 0, 0, want)
  corners, list = cells()
  same(list, {"1:2", "4:40"}, "the cell list, entries outside skipped")
  local bad = host.array("aBadCells", "2d", {{1, 2}, {3}}, "integer")
  grd.SetSelectedCells(g, 0, 0, 0, 0, bad)
  same((cells()), {0, 0, 0, 0}, "a cell list of the wrong shape selects nothing")
  win:close()

  win, g = grid(function(g) grd.SetCellSelection(g, 1, 1, 1) end)
  win:click(X[2], y(3))
  same({select(2, grd.GetSelectedCells(g))}, {2, 3, 0, 0}, "mode 1: the clicked cell")
  win:click(X[2], y(3))
  same({select(2, grd.GetSelectedCells(g))}, {2, 3, 0, 0}, "mode 1: a plain click on it keeps it")
  win:click(X[2], y(3), "cmd")
  same({select(2, grd.GetSelectedCells(g))}, {0, 0, 0, 0}, "mode 1: a command-click deselects it")
  win:drag(X[1], y(1), X[3], y(2))
  same({select(2, grd.GetSelectedCells(g))}, {3, 2, 0, 0}, "mode 1: a drag moves the cell")
  grd.SetSelectedCells(g, 9, 99, 0, 0)
  same({select(2, grd.GetSelectedCells(g))}, {4, 40, 0, 0}, "mode 1: SetSelectedCells holds the cell in range")
  grd.SetSelectedCells(g, 0, 3, 0, 0)
  same({select(2, grd.GetSelectedCells(g))}, {0, 0, 0, 0}, "mode 1: column 0 is no cell")
  grd.SetCellSelection(g, 0, 1, 1)
  same({select(2, grd.GetSelectedCells(g))}, {0, 0, 0, 0}, "mode 0: zeros")
  win:close()
end

-- Scripted input checks its arguments and names the culprit.
do
  local win, g = grid()
  local cases = {
    {function() win:key("pgup") end, "neither one character nor a key name"},
    {function() win:key(300) end, "out of range 0..255"},
    {function() win:click(30, 30, "shift+meta") end, "unknown modifier \"meta\""},
    {function() win:click(30, 70000) end, "coordinate 70000 is out of range"},
    {function() win:mouse_move(30, 30) end, "no win:mouse_down before it"},
    {function() win:mouse_up(30, 30) end, "no win:mouse_down before it"},
    {function() win:hold(30, 30, 0) end, "ticks must be 1..100000"},
    {function() win:drag(1, 1, 2, 2, nil, 0) end, "steps must be 1..10000"},
    {function() win:type("a", -1) end, "gapTicks must be 0..100000"},
    {function() host.advance(-5) end, "ticks must be 0 or more"},
  }
  for _, case in ipairs(cases) do
    local ok, err = pcall(case[1])
    check(not ok and tostring(err):find(case[2], 1, true), "error naming " .. case[2] .. ": " .. tostring(err))
  end
  win:mouse_down(30, y(2))
  local ok, err = pcall(win.mouse_down, win, 30, y(3))
  check(not ok and err:find("already down", 1, true), "a second mouse_down is refused")
  win:mouse_up(30, y(2))
  check(grd.GetCurrentRow(g) == 2, "the press went through at mouse_up")
  local t = host.ticks()
  win:click(30, y(1))
  win:drag(30, y(1), 30, y(3), nil, 4)
  win:hold(202, 20, 7)
  win:key("down")
  check(host.ticks() - t == 1 + 5 + 7, "documented tick amounts: " .. (host.ticks() - t))
  win:close()
end

t.done("selection")
