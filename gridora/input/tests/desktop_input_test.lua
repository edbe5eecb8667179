-- What a desktop adds to the classic keyboard and mouse, driven by script
-- (the live front end feeds the same calls; see plughost/live/tests): the
-- mouse wheel (win:wheel), Page Up/Page Down/Home/End, the Edit menu's
-- command-key shortcuts, a quick click that leaves a pop-up open, and Mac
-- Roman characters typed into a cell.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

-- 40 rows ("Item 01".."Item 40", sorted), four columns 60, 40, 60 and 60
-- wide, no headers: the list is (11, 10)-(86, 194), five rows of 15 pixels;
-- the vertical bar is at x 194..210. Column 2 (x 70..110) pops up the list
-- 5, 10, 25, 50 from its right 20 pixels.
local seq = 0
local function grid(options)
  seq = seq + 1
  local p = "d" .. seq
  local names, nums = {}, {}
  for i = 1, 40 do
    names[i] = string.format("Item %02d", i)
    nums[i] = i * 10
  end
  local a = {
    name = host.array(p .. "A", "text", names),
    num = host.array(p .. "B", "longint", nums),
    c = host.array(p .. "C", "string", names, 32),
  }
  host.array(p .. "D", "longint", nums)
  host.array(p .. "List", "longint", {5, 10, 25, 50})
  local win = host.window{title = "Desktop", rect = {40, 40, 160, 280}}
  local g = win:area{kind = "grid", name = "D" .. seq, rect = {10, 10, 110, 210}}
  grd.SetColumnArraysByName(g, 1, 4, p .. "A", p .. "B", p .. "C", p .. "D")
  grd.SetColumnWidths(g, 1, 4, 60, 40, 60, 60)
  grd.SetHeaderOptions(g, 1, 0, "", 0, 0)
  grd.SetCellEnterability(g, 2, 2, host.ref(p .. "List"), 0)
  if options then options(g) end
  win:update()
  win:activate()
  return win, g, a
end
local function ROW(r) return 11 + 15 * (r - 1) + 7 end
local function position(g) return (grd.GetScrollPosition(g)) end
local function cell(g) return table.concat({grd.GetEntryCell(g)}, ",") end
local function errors(cases)
  for _, case in ipairs(cases) do
    local ok, err = pcall(case[1])
    check(not ok and tostring(err):find(case[2], 1, true), "error naming " .. case[2] .. ": " .. tostring(err))
  end
end

-- The wheel scrolls the grid under the point by rows (negative: up) and by
-- columns, stopping at the ends; elsewhere it does nothing.
do
  local win, g = grid()
  eq(win:wheel(50, 40, 3), true, "a grid area takes the wheel")
  eq(position(g), 4, "three rows down")
  win:wheel(50, 40, 100)
  eq(position(g), 36, "stops at the last row")
  win:wheel(50, 40, -2)
  eq(position(g), 34, "two rows up")
  win:wheel(50, 40, -100)
  eq(position(g), 1, "stops at the first row")
  win:wheel(50, 40, 0, 1)
  eq(select(2, grd.GetScrollPosition(g)), 2, "one column right")
  win:wheel(50, 40, 0, -5)
  eq(select(2, grd.GetScrollPosition(g)), 1, "back to the first column, no further")
  eq(win:wheel(225, 40, 3), false, "no area under the point")
  eq(position(g), 1, "nothing scrolled")
  -- An open entry ends as a click in the scroll bar ends it: its value kept.
  grd.SetCellEnterability(g, 1, 1, 0, 0)
  grd.GotoCell(g, 1, 1)
  win:type("Wheeled", 0)
  win:wheel(50, 40, 2)
  eq(cell(g), "0,0", "the wheel ends the entry")
  eq(position(g), 3, "and scrolls")
  errors({
    {function() win:wheel(50, 40) end, "win:wheel: rows must be an integer, not no value"},
    {function() win:wheel(50, 40, 1.5) end, "win:wheel: rows must be an integer"},
    {function() win:wheel(50, 40, 1, "x") end, "win:wheel: columns must be an integer, not string"},
    {function() win:wheel(50, 40, 20000) end, "win:wheel: rows 20000 is out of range"},
    {function() win:wheel(50, 40, 1, 1, 1) end, "win:wheel: at most four arguments"},
    {function() win:wheel("a", 40, 1) end, "number expected"},
  })
  win:close()
end

-- Page keys: with single-row selection the current row moves a page
-- (visible rows - 1) and Home/End go to the ends; otherwise the list
-- scrolls as by the scroll bar's page parts. They never search the sorted
-- column: typing after Home goes on with the search begun before it.
do
  local win, g = grid()
  grd.SetSortOrder(g, 1)
  grd.SetCurrentRow(g, 1)
  local function row() return (grd.GetCurrentRow(g)) end
  for _, c in ipairs{{"pagedown", 5}, {"pagedown", 9}, {"pageup", 5}, {"pageup", 1}, {"pageup", 1},
                     {"end", 40}, {"pagedown", 40}, {"home", 1}} do
    win:key(c[1])
    eq(row(), c[2], "single-row selection after " .. c[1])
  end
  win:type("Item 2", 0)
  eq(row(), 20, "type-ahead finds Item 20")
  win:key("home")
  win:type("5", 0)
  eq(row(), 25, "Home fed nothing to the search: ITEM 25")
  win:close()

  local a
  win, g, a = grid(function(g) grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0) end)
  for _, c in ipairs{{"pagedown", 5}, {"end", 36}, {"pageup", 32}, {"home", 1}} do
    win:key(c[1])
    eq(position(g), c[2], "scrolling after " .. c[1])
  end
  -- In an open text entry they edit: Home puts the caret first.
  grd.SetCellEnterability(g, 1, 1, 0, 0)
  grd.GotoCell(g, 1, 1)
  win:type("abc", 0)
  win:key("home")
  win:type("X", 0)
  grd.EndEntry(g)
  eq(a.name[1], "Xabc", "Home moved the caret to the start of the text")
  win:close()
end

-- The command key with A, C, X, V, Z runs the Edit menu for the focused
-- area, as win:menu does, where the area enables the item.
do
  local win, g, a = grid(function(g) grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0) end)
  host.clipboard("TEXT", "before")
  eq(win:menu_state().copy, false, "nothing selected: copy disabled")
  win:key("c", "cmd")
  eq(host.clipboard("TEXT"), "before", "a disabled copy copies nothing")
  win:key("a", "cmd")
  eq(win:last_event(g), -2, "select all reported")
  local sel = host.array("dSel", "integer", {})
  grd.GetSelectedRows(g, sel)
  eq(#sel:values(), 40, "every row selected")
  win:key("C", "cmd")
  local copied = host.clipboard("TEXT")
  check(copied and copied:find("Item 01\t10\tItem 01\t10\r", 1, true) == 1, "rows copied: " .. tostring(copied))
  -- In an open entry: select all, cut, paste, undo act on its text.
  grd.SetCellEnterability(g, 1, 1, 0, 0)
  grd.GotoCell(g, 1, 2)
  win:type("hello", 0)
  win:key("a", "cmd")
  win:key("x", "cmd")
  eq(host.clipboard("TEXT"), "hello", "cut from the entry")
  win:key("v", "cmd")
  win:key("v", "cmd")
  win:key("z", "cmd")
  grd.EndEntry(g)
  eq(a.name[2], "hello", "pasted twice, the second undone")
  -- Without the command key the letters are typed.
  grd.GotoCell(g, 1, 3)
  win:key("v")
  grd.EndEntry(g)
  eq(a.name[3], "v", "a plain v is typed")
  win:close()
end

-- A quick click on a pop-up zone opens the list and leaves it open; moves
-- with the button up follow the pointer, and the next click chooses. A click
-- and nothing after it (a script that ends) chooses nothing; press, drag
-- and release still chooses.
do
  local win, g, a = grid()
  local x, y = 100, ROW(1)
  -- The list opens with the checked item (the cell's value) over the point.
  local function item(k, checked) return y + 16 * (k - checked) + 8 end
  win:click(x, y)
  eq(a.num[1], 10, "a lone click chooses nothing")
  win:mouse_down(x, y)
  win:mouse_up(x, y, "more")
  win:mouse_move(x, item(1, 2))
  win:mouse_move(x, item(4, 2))
  win:mouse_down(x, item(3, 2))
  win:mouse_up(x, item(3, 2))
  eq(a.num[1], 25, "the second click chose the third item")
  -- A click outside the open list closes it with nothing chosen.
  win:mouse_down(x, y)
  win:mouse_up(x, y, "more")
  win:mouse_down(225, 110)
  win:mouse_up(225, 110)
  eq(a.num[1], 25, "clicked outside: nothing chosen")
  -- A release away from the press is the classic choice.
  win:drag(x, y, x, item(4, 3), nil, 3)
  eq(a.num[1], 50, "press, drag and release chose 50")
  errors({
    {function() win:mouse_up(x, y, "later") end, "the third argument can only be \"more\""},
  })
  win:mouse_down(x, y)
  win:mouse_up(x, y, "more")
  local ok, err = pcall(win.mouse_up, win, x, y)
  check(not ok and err:find("the button is not down", 1, true), "a release with the button up is refused")
  win:mouse_down(x, item(2, 4))
  win:mouse_up(x, item(2, 4))
  eq(a.num[1], 10, "chosen after a refused release")
  win:close()
end

-- Mac Roman characters typed into a text cell are stored as they are.
do
  local win, g, a = grid()
  grd.SetCellEnterability(g, 1, 1, 0, 0)
  grd.GotoCell(g, 1, 4)
  win:type("caf\x8E \xA5", 0)
  grd.EndEntry(g)
  t.same_bytes(a.name[4], "caf\x8E \xA5", "the typed Mac Roman bytes")
  win:close()
end

t.done("desktop_input")
