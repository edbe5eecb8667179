-- Pop-up cells: a click on the 20 pixels at the right of a cell whose
-- enterability mode is 2 or 3 chooses its value from the column's list, a
-- calendar, a time picker or a hierarchical menu set, by the mouse or
-- answered by host.on_menu; the entry and exit methods hear of it; cancels
-- and disabled items change nothing. Goldens of the open calendar, time
-- picker and hierarchical menu are taken while they are open.
-- arg[1]: folder of the golden pictures; arg[2]: folder for the snapshots.
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq
local compare = t.golden(golden, out)

-- Columns A..E at 10..80, 80..180, 180..250, 250..360, 360..430; rows 15
-- pixels high from 28. A point in the pop-up zone of a cell:
local RIGHT = {80, 180, 250, 360, 430}
local function zone(column, row) return RIGHT[column] - 8, 28 + 15 * (row - 1) + 7 end

local function ymd(d) return string.format("%d-%02d-%02d", d.year, d.month, d.day) end
local function hm(s) return string.format("%02d:%02d", s // 3600, s // 60 % 60) end

local count = 0
local function newGrid()
  count = count + 1
  local p = "p" .. count
  local win = host.window{title = "Pop-ups", rect = {40, 40, 40 + 215, 40 + 640}}
  local g = win:area{kind = "grid", name = "G" .. count, rect = {10, 10, 120, 510}}
  local a = {
    qty = host.array(p .. "Qty", "longint", {10, 20, 30}),
    day = host.array(p .. "Day", "date", {{day = 31, month = 1, year = 2024}, {day = 1, month = 3, year = 2023},
                                          {day = 15, month = 12, year = 1999}}),
    at = host.array(p .. "At", "longint", {11 * 3600 + 58 * 60, 12 * 3600, 23 * 3600 + 55 * 60}),
    kind = host.array(p .. "Kind", "string", {"", "", ""}, 20),
    rate = host.array(p .. "Rate", "real", {1.5, 2.5, 3.5}),
    list = host.array(p .. "QtyList", "longint", {5, 10, 25, 50}),
  }
  grd.SetColumnArraysByName(g, 1, 5, p .. "Qty", p .. "Day", p .. "At", p .. "Kind", p .. "Rate")
  grd.SetColumnWidths(g, 1, 5, 70, 100, 70, 110, 70)
  grd.SetColumnFormat(g, 3, "&/2", 0, 0, 0, 0)
  grd.SetCellEnterability(g, 1, 3, host.ref(p .. "QtyList"), 0)
  grd.SetCellEnterability(g, 2, 3, 0, 0)
  grd.SetCellEnterability(g, 3, 3, 0, 0)
  -- A list of longints for a real column is not its list.
  grd.SetCellEnterability(g, 5, 2, host.ref(p .. "QtyList"), 0)
  win:update()
  win:activate()
  return win, g, a
end

-- The plain list: the cell's value checked, the chosen element stored; the
-- entry and exit methods run with reason 10; a cancel keeps the value.
do
  local win, g, a = newGrid()
  local log = {}
  host.method("PopIn", function(area, reason) log[#log + 1] = "in" .. reason end)
  host.method("PopOut", function(area, reason) log[#log + 1] = "out" .. reason; return true end)
  grd.SetEntryMethods(g, "PopIn", "PopOut")
  local seen
  host.on_menu(function(menu) seen = menu; return 3 end)
  win:click(zone(1, 2))
  eq(a.qty[2], 25, "the chosen element is stored")
  local texts, checked = {}, {}
  for i, it in ipairs(seen.items) do
    texts[#texts + 1] = it.text
    if it.checked then checked[#checked + 1] = i end
  end
  eq(table.concat(texts, ","), "5,10,25,50", "the list's elements as items")
  eq(table.concat(checked, ","), "", "20 is not in the list: nothing checked")
  eq(table.concat(log, ","), "in10,out10", "methods with reason 10")
  eq(grd.GetEntryCell(g), 0, "the entry is closed afterwards")
  host.on_menu(function(menu) seen = menu; return 0 end)
  win:click(zone(1, 2))
  eq(a.qty[2], 25, "a cancel keeps the value")
  check(seen.items[3].checked, "the cell's value is checked")
  -- A click left of the zone does not open the pop-up.
  host.on_menu(function() error("no pop-up expected") end)
  win:click(RIGHT[1] - 30, 28 + 7)
  host.on_menu(nil)
  eq(a.qty[1], 10, "a click beside the zone chooses nothing")
  -- In an open entry (GotoCell), the zone's pop-up runs with reason 11.
  log = {}
  grd.GotoCell(g, 1, 3)
  host.on_menu(function() return 1 end)
  win:click(zone(1, 3))
  eq(a.qty[3], 5, "chosen in an open entry")
  eq(table.concat(log, ","), "in6,in11,out11", "reason 11 in an open entry")
  eq(grd.GetEntryCell(g), 0, "the entry closes after the choice")
  -- A list of another kind: one disabled item, which chooses nothing.
  host.on_menu(function(menu) seen = menu; return 1 end)
  win:click(zone(5, 1))
  eq(#seen.items, 1, "one item without a list")
  eq(seen.items[1].text, "No choice list", "its text")
  eq(seen.items[1].enabled, false, "disabled")
  eq(a.rate[1], 1.5, "a disabled item chooses nothing")
  win:close()
end

-- The calendar by the mouse: press in the zone, move over the year list,
-- the month list and a day, release. Its layout in the menu rectangle
-- (top T, left L, right R): year and month rows 12 pixels high from T, the
-- year list in the 34 pixels at R, the month list in the 63 before it, and
-- days in cells 21 wide and 18 high from T + 18, Sunday first.
local function weekday(y, m, d) return os.date("*t", os.time{year = y, month = m, day = d, hour = 12}).wday end
local function yearPoint(M, first, year) return M.R - 15, M.T + (year - first + 1) * 12 + 6 end
local function monthPoint(M, month) return M.R - 60, M.T + (month - 1) * 12 + 6 end
local function dayPoint(M, y, m, d)
  local n = d - 1 + weekday(y, m, 1) + 6
  return M.L + (n % 7) * 21 + 10, M.T + 18 + (n // 7) * 18 + 9
end
local function calendarAt(x, y) return {T = y + 5, L = x + 5, R = x + 255} end

do
  local win, g, a = newGrid()
  -- Each case: row, the steps (functions of the menu giving points), the
  -- date expected.
  local cases = {
    -- 31 Jan 2024 -> February: the day becomes 29 (leap year); release in
    -- the date band.
    {1, function(M) return {{monthPoint(M, 2)}, {M.L + 60, M.T + 8}} end, "2024-02-29", "leap February"},
    -- 29 Feb 2024 -> 2023 (first listed 2020): February has 28 days.
    {1, function(M) return {{yearPoint(M, 2020, 2023)}, {M.L + 60, M.T + 8}} end, "2023-02-28", "common February"},
    -- 15 Dec 1999 (first listed 1995) -> 2000, January, the 1st: a Saturday,
    -- the last cell of the first week.
    {3, function(M) return {{yearPoint(M, 1995, 2000)}, {monthPoint(M, 1)}, {dayPoint(M, 2000, 1, 1)}} end,
     "2000-01-01", "across the year"},
    -- 1 Mar 2023 -> April, the 30th (a Sunday: the first cell of its row).
    {2, function(M) return {{monthPoint(M, 4)}, {dayPoint(M, 2023, 4, 30)}} end, "2023-04-30", "across the month"},
    -- Released outside the calendar: nothing changes.
    {2, function(M) return {{dayPoint(M, 2023, 4, 2)}, {M.L - 40, M.T + 200}} end, "2023-04-30", "released outside"},
  }
  for _, c in ipairs(cases) do
    local x, y = zone(2, c[1])
    win:mouse_down(x, y)
    local steps = c[2](calendarAt(x, y))
    for _, s in ipairs(steps) do win:mouse_move(s[1], s[2]) end
    win:mouse_up(steps[#steps][1], steps[#steps][2])
    eq(ymd(a.day[c[1]]), c[3], c[4])
  end
  check(weekday(2000, 1, 1) == 7 and weekday(2023, 4, 30) == 1, "the weekdays the cases rely on")
  -- The open calendar, from the hook (the hook's 1 takes what it shows).
  host.on_menu(function(menu)
    eq(menu.defined, true, "the calendar draws itself")
    local x, y = zone(2, 1)
    eq(table.concat(menu.rect, ","), table.concat({y + 5, x + 5, y + 149, x + 255}, ","), "placed right of and below the click")
    compare(win, "popup_calendar")
    return 1
  end)
  win:click(zone(2, 1))
  eq(ymd(a.day[1]), "2023-02-28", "accepting keeps the date shown")
  win:close()
end

-- The time picker by the mouse: AM/PM, hours 12, 1..11 and minutes in
-- fives, 12 pixels a row from the top of the menu rectangle; the AM/PM
-- column is the first 30 pixels, the hours the next 30, the minutes the rest.
do
  local win, g, a = newGrid()
  local function row(M, col, r) return M.L + 30 * col + 15, M.T + (r - 1) * 12 + 6 end
  local cases = {
    -- 11:58 AM: released inside without a click: 11:55 (five-minute steps).
    {1, function(M) return {{M.L + 45, M.T + 150}} end, "11:55", "rounded down"},
    -- 11:55 -> PM: 23:55.
    {1, function(M) return {{row(M, 0, 2)}, {M.L + 45, M.T + 150}} end, "23:55", "AM to PM"},
    -- 12:00 (PM, hour row "12") -> AM: midnight.
    {2, function(M) return {{row(M, 0, 1)}, {M.L + 45, M.T + 150}} end, "00:00", "noon to midnight"},
    -- 23:55 -> hour "12" (still PM): 12:55; then minute "5".
    {3, function(M) return {{row(M, 1, 1)}, {row(M, 2, 2)}} end, "12:05", "hour 12 of PM is noon"},
    -- Released outside: unchanged.
    {3, function(M) return {{row(M, 0, 1)}, {M.L - 30, M.T}} end, "12:05", "released outside"},
  }
  for _, c in ipairs(cases) do
    local x, y = zone(3, c[1])
    win:mouse_down(x, y)
    local steps = c[2]({T = y + 5, L = x + 5})
    for _, s in ipairs(steps) do win:mouse_move(s[1], s[2]) end
    win:mouse_up(steps[#steps][1], steps[#steps][2])
    eq(hm(a.at[c[1]]), c[3], c[4])
  end
  host.on_menu(function(menu)
    compare(win, "popup_time")
    return 0
  end)
  win:click(zone(3, 1))
  eq(hm(a.at[1]), "23:55", "a cancelled time picker keeps the value")
  win:close()
end

-- A hierarchical menu set three levels deep: the chosen item's text becomes
-- the cell's value, the set records the choice and marks it, and the arrays
-- bound to the menus follow.
do
  local win, g, a = newGrid()
  local kinds = host.array("aKinds", "string", {"", "", ""}, 12)
  local fruit = host.array("aFruit", "text", {"", "", ""})
  local citrus = host.array("<>aCitrus", "string", {"", "", ""}, 12)
  local set = host.menu_set{mark_mode = 1, mark = "*", menus = {
    {items = "Fruit;Vegetables;Nuts", array = "aKinds"},
    {parent = 1, item = 1, items = "Apple;Pear;Citrus", array = "aFruit"},
    {parent = 2, item = 3, items = "Lemon;(Lime;Orange", array = "\xD7aCitrus"},
  }}
  grd.SetCellEnterability(g, 4, 2, 0, set)
  local function choose(row, ...)
    local answer = table.pack(...)
    host.on_menu(function() return table.unpack(answer, 1, answer.n) end)
    win:click(zone(4, row))
  end
  local function marks(s)
    local out = {}
    for k, m in ipairs(s.marks) do
      local items = {}
      for i, v in ipairs(m) do items[i] = v == "" and "-" or tostring(v) end
      out[k] = table.concat(items)
    end
    return table.concat(out, "|")
  end
  choose(1, 1, {3, 3})
  local s = host.menu_set_state(set)
  eq(a.kind[1], "Orange", "the third level's item is the value")
  eq(s.menu .. ":" .. s.item, "3:3", "the set's choice")
  eq(s.changed, true, "a new choice")
  eq(s.popup_item, 1, "the root item leading to it")
  eq(marks(s), "1--|--2|--*", "Orange marked; submenu items keep their submenu's index")
  eq(citrus:selected(), 3, "the interprocess array follows")
  choose(2, 3)
  s = host.menu_set_state(set)
  eq(a.kind[2], "Nuts", "a root item")
  eq(marks(s), "1-*|--2|---", "the old mark goes (mode 1)")
  eq(kinds:selected() .. "," .. citrus:selected(), "3,0", "the new menu's array selects, the old one's deselects")
  eq(s.popup_item, 3, "the root item chosen")
  choose(2, 3)
  eq(host.menu_set_state(set).changed, false, "the same item twice")
  -- A disabled item and a cancel choose nothing.
  choose(3, 1, {3, 2})
  choose(3, 0)
  s = host.menu_set_state(set)
  eq(a.kind[3], "", "nothing chosen")
  eq(s.menu .. ":" .. s.item .. ":" .. tostring(s.changed), "1:3:false", "the set keeps its last choice")
  -- By the mouse: the root's place from a cancelled pop-up (the last root
  -- choice, Nuts, opens under the pointer), then Fruit, and Pear in the
  -- submenu that opens beside it (rows 16 pixels high).
  local R
  host.on_menu(function(menu) R = menu.rect; return 0 end)
  win:click(zone(4, 3))
  local x, y = zone(4, 3)
  eq(R[1] + 2 * 16 <= y and y < R[1] + 3 * 16, true, "the last root choice opens under the pointer")
  win:mouse_down(x, y)
  win:mouse_move(R[2] + 10, R[1] + 8)
  win:mouse_move(R[4] + 10, R[1] + 8)
  win:mouse_move(R[4] + 10, R[1] + 16 + 8)
  win:mouse_up(R[4] + 10, R[1] + 16 + 8)
  eq(a.kind[3], "Pear", "chosen in a submenu by the mouse")
  eq(fruit:selected() .. "," .. kinds:selected(), "2,0", "the submenu's array follows")
  -- The open menu with its submenus shown, for the golden.
  host.on_menu(function(menu)
    eq(menu.open({1, 3, 3}), true, "the path opens")
    compare(win, "popup_hierarchical")
    return 0
  end)
  win:click(zone(4, 3))
  -- Mode 2 toggles an item's mark. Arrays that do not exist, or are not
  -- text or string arrays, are left alone.
  local toggles = host.menu_set{mark_mode = 2, menus = {
    {items = "Red;Green;More", array = "aMissing"}, {parent = 1, item = 3, items = "Blue;Grey", array = a.qty.name},
  }}
  grd.SetCellEnterability(g, 4, 2, 0, toggles)
  choose(1, 1)
  eq(host.menu_set_state(toggles).marks[1][1], "\x12", "toggled on")
  choose(1, 1)
  eq(host.menu_set_state(toggles).marks[1][1], "", "toggled off")
  choose(1, 3, {2})
  eq(a.kind[1], "Grey", "chosen beside arrays of other kinds")
  eq(a.qty:selected(), 0, "a longint array is not selected")
  -- Any other mode marks nothing, and the last choice loses its mark.
  local unmarked = host.menu_set{mark_mode = 0, menus = {{items = "!*Red;Green;Blue"}}}
  grd.SetCellEnterability(g, 4, 2, 0, unmarked)
  choose(1, 1)
  eq(marks(host.menu_set_state(unmarked)), "*--", "the first choice had no mark to take")
  choose(1, 2)
  eq(marks(host.menu_set_state(unmarked)), "---", "the old choice's mark goes, the new item gets none")
  win:close()
end

-- Field mode: the choice goes into the row's record through the host and is
-- saved; the entry method learns the record loaded; a record another process
-- holds, or a field of another table, takes no choice.
do
  host.method("Compiler_GRD", function() end)
  local crate = db.table("Crate", {{"Qty", "longint"}, {"Made", "date"}, {"Kind", "alpha", 12}})
  for i = 1, 3 do db.insert("Crate", {Qty = 10 * i, Made = {day = 31, month = 1, year = 2024}, Kind = ""}) end
  db.all("Crate")
  local win = host.window{title = "Crates", rect = {40, 40, 40 + 215, 40 + 640}}
  local g = win:area{kind = "grid", name = "Crates", rect = {10, 10, 120, 510}}
  eq(grd.SetFieldColumns(g, crate, 1, 3, 1, 2, 3), 0, "field columns")
  grd.SetColumnWidths(g, 1, 3, 70, 100, 70)
  host.array("cQtyList", "longint", {5, 10, 25})
  grd.SetCellEnterability(g, 1, 3, host.ref("cQtyList"), 0)
  grd.SetCellEnterability(g, 2, 3, 0, 0)
  grd.SetCellEnterability(g, 3, 2, 0, host.menu_set{menus = {{items = "Box;Bag"}}})
  win:update()
  win:activate()
  local log = {}
  host.method("CrateIn", function(area, reason, loaded) log[#log + 1] = reason .. "/" .. loaded end)
  grd.SetEntryMethods(g, "CrateIn", "")
  host.on_menu(function() return 3 end)
  win:click(zone(1, 2))
  host.on_menu(function() return 2 end)
  win:click(zone(3, 3))
  local x, y = zone(2, 1)
  local M = calendarAt(x, y)
  win:mouse_down(x, y)
  win:mouse_move(monthPoint(M, 2))
  win:mouse_up(M.L + 60, M.T + 8)
  local r = db.records("Crate")
  eq(string.format("%d|%s|%s", r[2].Qty, ymd(r[1].Made), r[3].Kind), "25|2024-02-29|Bag", "the records took the choices")
  eq(table.concat(log, ","), "10/1,10/1,10/1", "reason 10, the record loaded")
  check(not db.locked("Crate"), "the record was released")
  -- Another process holds record 1: no pop-up, the record as it was.
  local free = false
  host.process("holder", function()
    db.all("Crate")
    db.load("Crate", 1)
    while not free do host.yield(1) end
    db.release("Crate")
  end)
  host.yield(1)
  log = {}
  host.on_menu(function() error("no pop-up expected") end)
  win:click(zone(1, 1))
  local shelf = db.table("Shelf", {{"Label", "alpha", 10}})
  db.insert("Shelf", {Label = "s"})
  db.all("Shelf")
  eq(grd.SetFieldColumns(g, shelf, 4, 1, 1), 0, "a field of another table")
  grd.SetColumnWidths(g, 4, 1, 110)
  grd.SetCellEnterability(g, 4, 2, 0, host.menu_set{menus = {{items = "Top"}}})
  win:update()
  win:click(zone(4, 2))
  host.on_menu(nil)
  free = true
  host.yield(1)
  eq(db.records("Crate")[1].Qty, 10, "a held record keeps its value")
  eq(table.concat(log, ","), "10/0", "the entry method heard it did not load")
  -- Another process takes the record while the pop-up is up: the host's
  -- refusal is shown, and the record and its row keep their value.
  local take = false
  host.process("taker", function()
    db.all("Crate")
    while not take do host.yield(1) end
    db.load("Crate", 2)
    while take do host.yield(1) end
    db.release("Crate")
  end)
  host.yield(1)
  host.alerts(true)
  host.on_menu(function()
    db.release("Crate")
    take = true
    host.yield(1)
    return 1
  end)
  win:click(zone(1, 2))
  host.on_menu(nil)
  local alerts = host.alerts(true)
  check(#alerts == 1 and alerts[1]:find("4005"), "the refusal is shown: " .. tostring(alerts[1]))
  eq(db.records("Crate")[2].Qty, 25, "the refused record keeps its value")
  grd.SetCurrentRow(g, 2)
  host.clipboard()
  win:menu("copy")
  eq((host.clipboard("TEXT") or ""):match("^(%d+)\t"), "25", "and so does its row")
  take = false
  host.yield(1)
  check(not db.locked("Crate"), "the record was let go")
  grd.SetEntryMethods(g, "", "")
  win:close()
end

-- Bad menu sets are refused by name.
do
  local function fails(pattern, spec)
    local ok, err = pcall(host.menu_set, spec)
    check(not ok and tostring(err):find(pattern, 1, true), pattern .. ": " .. tostring(err))
  end
  fails("menus must list 1 to", {menus = {}})
  fails("every menu but the first names an earlier menu", {menus = {{items = "A"}, {items = "B"}}})
  fails("the parent has no item 4", {menus = {{items = "A"}, {parent = 1, item = 4, items = "B"}}})
  fails("host.menu_set menus[1]: unknown", {menus = {{items = "A", colour = 1}}})
  local ok, err = pcall(host.menu_set_state, 12345)
  check(not ok and tostring(err):find("a menu set expected", 1, true), "menu_set_state: " .. tostring(err))
  local asked = false
  host.on_menu(function(menu)
    asked = true
    local ok2, err2 = pcall(menu.open, {"x"})
    check(not ok2 and tostring(err2):find("path element 1 is not an item number", 1, true), tostring(err2))
    eq(menu.open({2, 1}), false, "a path through an item without a submenu")
    return 0
  end)
  local win = host.window{title = "Menu", rect = {40, 40, 200, 300}}
  local menus = host.menu_set{menus = {{items = "A;B"}}}
  local g = win:area{kind = "grid", name = "M", rect = {10, 10, 100, 200}}
  host.array("mVals", "string", {"x"}, 8)
  grd.SetColumnArraysByName(g, 1, 1, "mVals")
  grd.SetColumnWidths(g, 1, 1, 180)
  grd.SetCellEnterability(g, 1, 2, 0, menus)
  win:update()
  win:click(180, 35)
  check(asked, "the menu set's pop-up opened")
  host.on_menu(nil)
  win:close()
end

t.done("popups")
