-- Cell entry: opening by GotoCell and by the pointer, typing through the
-- column's filter, moving with Tab and Return, the value written back into
-- arrays of every kind, refused dates, the entry and exit methods, boolean
-- and picture entries, field mode writing through the host, and goldens of
-- open editors.
-- arg[1]: folder of the golden pictures; arg[2]: folder for the snapshots.
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq
local compare = t.golden(golden, out)

local TAB, RETURN, ENTER, BACKSPACE, LEFT = 9, 13, 3, 8, 28
local SHIFT = 0x200
local function type(win, s)
  for i = 1, #s do win:key(s:sub(i, i)) end
end
local function cell(g)
  local c, r = grd.GetEntryCell(g)
  return c .. "," .. r
end

local count = 0
-- A grid over one array of each kind, every column enterable.
local function newGrid(modern, headless)
  count = count + 1
  local p = "e" .. count
  local win = host.window{title = "Entry", rect = {40, 40, 40 + 130, 40 + 420}}
  local g = win:area{kind = "grid", name = "G" .. count, rect = {10, 10, 120, 410}}
  local arrays = {
    host.array(p .. "Long", "longint", {1, 2, 3}),
    host.array(p .. "Real", "real", {1.25, 2.5, 3.75}),
    host.array(p .. "Str", "string", {"ab", "cd", "ef"}, 8),
    host.array(p .. "Text", "text", {"alpha", "beta", "gamma"}),
    host.array(p .. "Date", "date", {{day = 1, month = 2, year = 2020}, {day = 3, month = 4, year = 2021},
                                     {day = 5, month = 6, year = 2022}}),
    host.array(p .. "Int", "integer", {10, 20, 30}),
  }
  grd.SetColumnArraysByName(g, 1, 6, p .. "Long", p .. "Real", p .. "Str", p .. "Text", p .. "Date", p .. "Int")
  grd.SetColumnWidths(g, 1, 6, 50, 60, 60, 70, 90, 50)
  if modern then grd.SetHeaderOptions(g, 0, 0, "", 1, 1) end
  if headless then grd.SetHeaderOptions(g, 1, 0, "", 0, 0) end
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  win:update()
  win:activate()
  return win, g, arrays
end

-- GotoCell opens the cell with its text selected; typing replaces it, Tab
-- writes it back and moves on; every kind is stored.
do
  local win, g, a = newGrid(false)
  eq(cell(g), "0,0", "no entry at first")
  grd.GotoCell(g, 1, 1)
  eq(cell(g), "1,1", "GotoCell opens the cell")
  type(win, "42")
  eq(grd.GetEntryModified(g), 1, "typing modifies")
  win:key(TAB)
  eq(a[1][1], 42, "longint stored")
  eq(cell(g), "2,1", "Tab moves to the next cell")
  eq(select(1, grd.GetLastEntryCell(g)), 1, "the last entry's column")
  type(win, "-7.5e1")
  win:key(TAB)
  eq(a[2][1], -75.0, "real stored")
  type(win, "abcdefghij")  -- element size 8: seven characters
  win:key(TAB)
  eq(a[3][1], "abcdefg", "string cut to its element size")
  type(win, "new text")
  win:key(TAB)
  eq(a[4][1], "new text", "text stored")
  type(win, "12/31/1999")
  win:key(TAB)
  local d = a[5][1]
  eq(string.format("%d-%d-%d", d.year, d.month, d.day), "1999-12-31", "date stored")
  type(win, "70000")
  win:key(TAB)
  eq(a[6][1], 4464, "integer truncated to 16 bits")
  eq(cell(g), "1,2", "Tab from the last column goes to the next row")
  win:key(TAB, SHIFT)
  eq(cell(g), "6,1", "Shift-Tab goes back")
  type(win, "1e20")  -- beyond 64 bits: held at the largest 64-bit double, its low 16 bits kept
  win:key(TAB)
  eq(a[6][1], -1024, "an integer beyond 64 bits")
  win:key(TAB, SHIFT)
  win:key(RETURN)
  eq(cell(g), "6,2", "Return goes down")
  win:key(RETURN, SHIFT)
  win:key(RETURN, SHIFT)
  eq(cell(g), "6,3", "Shift-Return from the first row wraps to the last")
  -- With the arrow keys off, an arrow moves the caret: left to the start of
  -- the selected "30", where Backspace has nothing to take; Delete takes the 3.
  win:key(LEFT)
  win:key(BACKSPACE)
  win:key(127)
  win:key(RETURN)
  eq(a[6][3], 0, "Delete after the caret moved left")
  grd.EndEntry(g)
  eq(cell(g), "0,0", "EndEntry closes")
  eq(select(2, grd.GetLastEntryCell(g)), 1, "last entry row after wrap")
  win:close()
end

-- Dates typed in the host's date form; an invalid one is refused: the value
-- stays, the entry stays open with its text selected, and the host beeps.
do
  local win, g, a = newGrid(false)
  host.beeps(true)
  grd.GotoCell(g, 5, 2)
  type(win, "02/30/2021")
  win:key(RETURN)
  eq(cell(g), "5,2", "an invalid date keeps the entry open")
  local d = a[5][2]
  eq(string.format("%d-%d-%d", d.year, d.month, d.day), "2021-4-3", "value unchanged")
  check(host.beeps() >= 1, "the refusal beeps")
  type(win, "2/28/21")
  win:key(RETURN)
  d = a[5][2]
  eq(string.format("%d-%d-%d", d.year, d.month, d.day), "2021-2-28", "a two-digit year")
  eq(cell(g), "5,3", "then it moves on")
  type(win, "")
  grd.EndEntry(g)
  win:close()
end

-- Filters, upper-casing, the decimal character and the Enter key mapping.
do
  local win, g, a = newGrid(false)
  grd.SetEntryFilter(g, 1, "9")
  grd.SetEntryFilter(g, 3, "~a")
  grd.SetEntryOptions(g, 2, 0, 0, 0, 1, ",", 0)
  grd.GotoCell(g, 1, 1)
  type(win, "4x2y")
  win:key(ENTER)
  eq(a[1][1], 42, "letters filtered out of a numeric column")
  eq(cell(g), "2,1", "Enter mapped to Tab")
  type(win, "1,5")
  win:key(ENTER)
  eq(a[2][1], 1.5, "comma as the decimal character")
  type(win, "ab1c")
  win:key(ENTER)
  eq(a[3][1], "ABC", "~a: letters only, upper-cased")
  grd.SetEntryFilter(g, 4, "\"x;y;0-3\"")
  type(win, "xyz0369")
  win:key(ENTER)
  eq(a[4][1], "xy03", "a list filter with a range")
  grd.EndEntry(g)
  win:close()
end

-- Methods: the entry method sees each reason; SkipCell after Tab moves on;
-- an exit method refusing keeps the entry open; GotoCell from the exit method
-- opens the named cell and stops the Tab; EndEntry in the entry method opens
-- nothing.
do
  local win, g, a = newGrid(false)
  local log, refuse, skip, jump, cancel = {}, false, {}, nil, false
  host.method("OnEnter", function(area, reason)
    local c, r = grd.GetEntryCell(g)
    log[#log + 1] = string.format("in %d %d,%d", reason, c, r)
    if skip[c] then grd.SkipCell(g) end
    if cancel then grd.EndEntry(g) end
  end)
  host.method("OnLeave", function(area, reason)
    log[#log + 1] = "out " .. reason
    if jump then grd.GotoCell(g, jump[1], jump[2]); jump = nil end
    return not refuse
  end)
  grd.SetEntryMethods(g, "OnEnter", "OnLeave")
  grd.GotoCell(g, 1, 1)
  eq(table.concat(log, "|"), "in 6 1,1", "go-to reason 6")
  skip[2] = true
  win:key(TAB)
  eq(cell(g), "3,1", "a skip after Tab moves on in the same direction")
  eq(table.concat(log, "|"), "in 6 1,1|out 2|in 2 2,1|in 9 3,1", "reasons of a skip")
  refuse = true
  type(win, "zz")
  win:key(TAB)
  eq(cell(g), "3,1", "a refusing exit method keeps the entry open")
  eq(a[3][1], "zz", "the value was committed before the exit method ran")
  refuse = false
  jump = {6, 3}
  win:key(TAB)
  eq(cell(g), "6,3", "GotoCell from the exit method takes over from the Tab")
  log = {}
  grd.EndEntry(g)
  eq(table.concat(log, "|"), "out 7", "EndEntry closes with reason 7")
  cancel = true
  grd.GotoCell(g, 1, 1)
  eq(cell(g), "0,0", "EndEntry in the entry method opens nothing")
  cancel = false
  grd.SetEntryMethods(g, "", "")
  win:close()
end

-- Pending selection and the selection inside methods; an entry on a row
-- that went away writes nothing; GotoCell out of range is ignored.
do
  local win, g, a = newGrid(false)
  grd.SetEntrySelection(g, 2, 3)
  grd.GotoCell(g, 4, 1)
  type(win, "X")
  win:key(RETURN)
  eq(a[4][1], "aXpha", "the pending selection replaced one character")
  grd.GotoCell(g, 9, 1)
  grd.GotoCell(g, 1, 99)
  eq(cell(g), "4,2", "out-of-range GotoCell ignored")
  grd.SetCellEnterability(g, 1, 0, 0, 0)
  grd.EndEntry(g)
  grd.GotoCell(g, 1, 1)
  eq(cell(g), "0,0", "a column that is not enterable does not open")
  grd.GotoCell(g, 4, 3)
  grd.SetRowCount(g, 2)
  type(win, "lost")
  grd.EndEntry(g)
  eq(a[4][3], "gamma", "a row removed while open is not written")
  win:close()
end

-- The Edit menu on an open entry: its state, cut and paste through the
-- clipboard, undo and redo, clear and select all; with no entry the list's
-- own state. The editor follows the area when it moves.
do
  local win, g, a = newGrid(false)
  local function state()
    local st, on = win:menu_state(), {}
    for _, k in ipairs({"undo", "cut", "copy", "paste", "clear", "selectall"}) do
      if st[k] then on[#on + 1] = k end
    end
    return table.concat(on, " ")
  end
  eq(state(), "copy", "no entry: the list copies its current row")
  grd.GotoCell(g, 4, 1)
  eq(state(), "cut copy clear selectall", "an entry with its text selected")
  win:menu("cut")
  eq(host.clipboard(), "alpha", "cut puts the text on the clipboard")
  eq(state(), "undo paste", "after the cut: undo and paste")
  type(win, "x")
  win:menu("paste")
  win:menu("undo")
  win:menu("undo")  -- the second undo brings the paste back
  win:menu("selectall")
  win:menu("copy")
  eq(host.clipboard(), "xalpha", "copy of everything after the redo")
  win:menu("clear")
  eq(state(), "undo paste", "cleared: nothing to select")
  win:menu("undo")
  win:move_area(g, {30, 20, 140, 420})
  win:update()
  win:key(29)  -- right: the caret after the selected text
  type(win, "!")
  win:key(RETURN)
  eq(a[4][1], "xalpha!", "typing still reaches the editor after the area moved")
  check(not pcall(win.menu, win, "redo"), "an unknown menu command is refused")
  grd.EndEntry(g)
  win:close()
end

-- Opening by the pointer, per entry mode: the click that opens an entry
-- selects nothing and reports nothing, and places the caret; a cell that
-- takes no entry ignores the click altogether. Without headers the list
-- starts at y 10 with rows of 16 pixels; columns start at x 10, 60, 120,
-- 180, 250 and 340.
do
  local win, g, a = newGrid(false, true)
  local function y(row) return 10 + 16 * (row - 1) + 8 end
  grd.SetEntryOptions(g, 0, 0, 0, 0, 0, ".", 0)
  win:click(30, y(3))
  eq(grd.GetCurrentRow(g), 3, "entry mode 0: a click selects")
  eq(cell(g), "0,0", "and opens nothing")
  grd.SetEntryOptions(g, 2, 0, 0, 0, 0, ".", 0)
  win:click(235, y(1))  -- right of "alpha" in the text column
  eq(cell(g), "4,1", "entry mode 2: a single click opens the cell")
  check(grd.GetCurrentRow(g) ~= 1, "the clicked row is not selected")
  eq(win:last_event(), 1, "no new event (the earlier click's 1 stays)")
  type(win, "!")
  win:key(RETURN)
  eq(a[4][1], "alpha!", "the click put the caret at the end of the text")
  eq(win:cursor(200, y(2)), 1, "the text cursor over the open editor")
  eq(win:cursor(30, y(2)), 0, "the arrow elsewhere")
  grd.EndEntry(g)
  grd.SetCurrentRow(g, 3)
  grd.SetCellEnterability(g, 2, 0, 0, 0)
  win:click(80, y(2))
  eq(cell(g), "0,0", "a cell that is not enterable opens nothing")
  eq(grd.GetCurrentRow(g), 3, "and the selection stays")
  -- Double-click modes and their modifiers: {mode, modifiers, opens}.
  local cases = {{3, nil, true}, {4, "cmd", true}, {4, nil, false}, {5, "shift", true}, {5, "cmd", false},
                 {6, "option", true}, {7, "control", true}, {7, "option", false}}
  -- An opening double click leaves no click waiting to be reported: select
  -- all (event -2) stays the last event through the next idle.
  for _, c in ipairs(cases) do
    grd.SetEntryOptions(g, c[1], 0, 0, 0, 0, ".", 0)
    win:menu("selectall")
    host.advance(60)
    win:click(30, y(2), c[2])
    eq(cell(g), "0,0", "mode " .. c[1] .. ": a single click opens nothing")
    host.advance(60)
    win:double_click(30, y(2), c[2])
    local what = "mode " .. c[1] .. " double click with " .. tostring(c[2])
    eq(cell(g), c[3] and "1,2" or "0,0", what)
    if c[3] then
      host.advance(60)
      win:idle()
      eq(win:last_event(), -2, what .. ": no click reported")
      grd.EndEntry(g)
    end
  end
  win:close()
end

-- Boolean cells: a check box or radio buttons over the cell; keys set the
-- value (the labels' initials, T/Y, F/N, space toggles), clicks on the
-- controls too, and closing stores it. Radio buttons as a golden.
do
  local win = host.window{title = "Flags", rect = {40, 40, 40 + 130, 40 + 320}}
  local g = win:area{kind = "grid", name = "Flags", rect = {10, 10, 120, 310}}
  local flags = host.array("bFlag", "boolean", {true, false, true, false})
  local yes = host.array("bYes", "boolean", {true, false, true, false})
  grd.SetColumnArraysByName(g, 1, 2, "bFlag", "bYes")
  grd.SetColumnWidths(g, 1, 2, 100, 150)
  grd.SetColumnFormat(g, 2, "Oui;Non", 0, 0, 0, 0)
  grd.SetHeaderOptions(g, 1, 0, "", 0, 0)
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  grd.SetBooleanControls(g, 2, 2)
  win:update()
  win:activate()
  -- {column, row, key, value after}
  local cases = {{1, 1, "n", false}, {1, 2, "y", true}, {1, 3, " ", false}, {1, 4, "t", true}, {2, 1, "n", false},
                 {2, 2, "o", true}, {2, 3, "x", true}, {2, 4, "F", false}}
  for _, c in ipairs(cases) do
    grd.GotoCell(g, c[1], c[2])
    win:key(c[3])
    grd.EndEntry(g)
    local a = c[1] == 1 and flags or yes
    eq(a[c[2]], c[4], string.format("key %q on column %d row %d", c[3], c[1], c[2]))
  end
  eq(grd.GetLastEntryCell(g), 2, "the last entry")
  -- Clicks: the false radio button, then the check box of column 1.
  grd.GotoCell(g, 2, 1)
  eq(grd.GetEntryModified(g), 0, "not modified at first")
  win:update()
  compare(win, "entry_radio")
  win:click(200, 14)  -- the "Non" button, right of "Oui"
  eq(grd.GetEntryModified(g), 0, "a click on the button already on changes nothing")
  win:click(125, 14)  -- "Oui"
  eq(grd.GetEntryModified(g), 1, "the other button")
  win:key(TAB)
  eq(yes[1], true, "the true button stored")
  eq(cell(g), "1,2", "Tab wrapped to the next row")
  win:click(16, 30)
  win:key(RETURN)
  eq(flags[2], false, "a click on the check box toggled it")
  eq(cell(g), "1,3", "Return moved down")
  local st = win:menu_state()
  check(not (st.undo or st.cut or st.copy or st.paste or st.clear or st.selectall), "the Edit menu is off")
  -- The controls follow the area when it moves (20 pixels down).
  win:move_area(g, {30, 10, 140, 310})
  win:update()
  win:click(16, 68)
  grd.EndEntry(g)
  eq(flags[3], true, "the moved check box took the click")
  win:close()
end

-- Picture cells take only the Edit menu (and Backspace, which clears):
-- cut, copy, paste and clear on the clipboard's 'PICT' with one undo.
do
  local win = host.window{title = "Pictures", rect = {40, 40, 40 + 130, 40 + 320}}
  local g = win:area{kind = "grid", name = "Pics", rect = {10, 10, 120, 310}}
  local pics = host.array("pPic", "picture", {"first picture", "", "third"})
  grd.SetColumnArraysByName(g, 1, 1, "pPic")
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  win:update()
  win:activate()
  local function state()
    local st, on = win:menu_state(), {}
    for _, k in ipairs({"undo", "cut", "copy", "paste", "clear", "selectall"}) do
      if st[k] then on[#on + 1] = k end
    end
    return table.concat(on, " ")
  end
  host.clipboard("TEXT", "words")
  grd.GotoCell(g, 1, 1)
  eq(state(), "cut copy clear", "a picture, no picture on the clipboard")
  type(win, "xyz")
  eq(pics[1], "first picture", "typing does nothing")
  win:menu("cut")
  eq(host.clipboard("PICT"), "first picture", "cut puts the picture on the clipboard")
  eq(pics[1], "", "and empties the cell")
  eq(state(), "undo paste", "after the cut")
  win:menu("undo")
  eq(pics[1], "first picture", "undo")
  win:menu("undo")
  eq(pics[1], "", "undo again")
  host.clipboard("PICT", "pasted")
  win:menu("paste")
  eq(pics[1], "pasted", "paste")
  win:menu("copy")
  win:key(BACKSPACE)
  eq(pics[1], "", "Backspace clears")
  win:key(TAB)
  eq(cell(g), "1,2", "Tab moves on")
  win:menu("paste")
  eq(pics[2], "pasted", "paste into an empty cell")
  win:idle()
  grd.EndEntry(g)
  win:close()
end

-- Field mode: committed values go into the records through the host and
-- are saved (read back from the database); the entry method learns whether
-- the row's record loaded, and a record another process holds opens no
-- entry. A write the host refuses keeps the entry open with its error shown,
-- and goes through once the record is free.
do
  local stock = db.table("Stock", {{"Name", "alpha", 6}, {"Qty", "integer"}, {"Price", "real"}, {"Made", "date"},
                                   {"Notes", "text"}, {"Code", "longint"}, {"Ok", "boolean"},
                                   {"Photo", "picture"}})
  for i = 1, 5 do
    db.insert("Stock", {Name = "n" .. i, Qty = i, Price = i * 1.5, Made = {day = i, month = 1, year = 2020},
                        Notes = "note " .. i, Code = 100 + i, Ok = false})
  end
  db.all("Stock")
  local win = host.window{title = "Stock", rect = {40, 40, 40 + 130, 40 + 420}}
  local g = win:area{kind = "grid", name = "Stock", rect = {10, 10, 120, 410}}
  eq(grd.SetFieldColumns(g, stock, 1, 8, 1, 2, 3, 4, 5, 6, 7, 8), 0, "field columns")
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  win:update()
  win:activate()
  local log = {}
  host.method("OnStock", function(area, reason, loaded) log[#log + 1] = reason .. "/" .. loaded end)
  grd.SetEntryMethods(g, "OnStock", "")
  grd.GotoCell(g, 1, 1)
  for _, text in ipairs({"longname", "42", "7.25", "1/2/2003", "hello", "-5", "y"}) do
    type(win, text)
    win:key(TAB)
  end
  host.clipboard("PICT", "picture bytes")
  win:menu("paste")
  win:key(TAB)
  eq(cell(g), "1,2", "Tab went through the record's fields")
  local r = db.records("Stock")[1]
  eq(string.format("%s|%d|%.2f|%d-%d-%d|%s|%d|%s", r.Name, r.Qty, r.Price, r.Made.year, r.Made.month, r.Made.day,
                   r.Notes, r.Code, tostring(r.Ok)), "longna|42|7.25|2003-1-2|hello|-5|true",
     "every field saved, the alpha cut to its length")
  eq(r.Photo, "picture bytes", "the pasted picture saved")
  eq(log[1], "6/1", "the entry method's reason and loaded flag")
  grd.EndEntry(g)
  local vendor = db.table("Vendor", {{"Label", "alpha", 10}})
  db.insert("Vendor", {Label = "v"})
  db.all("Vendor")
  eq(grd.SetFieldColumns(g, vendor, 9, 1, 1), 0, "a field of another table")
  grd.SetCellEnterability(g, 9, 1, 0, 0)
  win:update()
  grd.GotoCell(g, 9, 1)
  eq(cell(g), "0,0", "takes no entry")
  check(not db.locked("Stock"), "the record was released")

  -- Another process holds record 3, then (asked) record 4.
  local hold, free = 3, false
  host.process("holder", function()
    db.all("Stock")
    local held = nil
    while not free do
      if hold ~= held then
        if held then db.release("Stock") end
        db.load("Stock", hold)
        held = hold
      end
      host.yield(1)
    end
    db.release("Stock")
  end)
  host.yield(1)
  log = {}
  grd.GotoCell(g, 2, 3)
  eq(cell(g), "0,0", "a record another process holds opens no entry")
  eq(log[1], "6/0", "the entry method heard it was not loaded")
  grd.GotoCell(g, 2, 4)
  eq(cell(g), "2,4", "a free record opens")
  type(win, "99")
  db.release("Stock")  -- this process lets the record go; the other takes it
  hold = 4
  host.yield(1)
  host.alerts(true)
  win:key(RETURN)
  eq(cell(g), "2,4", "a refused write keeps the entry open")
  local alerts = host.alerts(true)
  check(#alerts == 1 and alerts[1]:find("4005"), "the host's error is shown: " .. tostring(alerts[1]))
  eq(db.records("Stock")[4].Qty, 4, "the record is unchanged")
  free = true
  host.yield(1)
  win:key(RETURN)
  eq(cell(g), "2,5", "once free the value is written")
  eq(db.records("Stock")[4].Qty, 99, "and saved")
  grd.EndEntry(g)
  grd.SetEntryMethods(g, "", "")
  win:close()
end

-- The reasons an entry ends by the pointer and the focus: a click elsewhere
-- (1), the area losing the focus (8); a refusing exit method keeps it open
-- through both.
do
  local win, g, a = newGrid(false, true)
  local reasons, refuse = {}, true
  host.method("OnOut", function(area, reason)
    reasons[#reasons + 1] = reason
    return not refuse
  end)
  grd.SetEntryMethods(g, "", "OnOut")
  grd.GotoCell(g, 1, 1)
  type(win, "5")
  win:click(80, 42)   -- column 2, row 3
  win:deactivate()
  eq(cell(g), "1,1", "refused: the entry stays open")
  eq(table.concat(reasons, " "), "1 8", "the reasons")
  refuse = false
  win:deactivate()
  eq(cell(g), "0,0", "accepted: the entry ends")
  eq(a[1][1], 5, "with its value")
  grd.SetEntryMethods(g, "", "")
  win:close()
end

-- Undo takes back a whole typing run (arrows do not end it), and a second
-- undo brings it back; each entry starts a run of its own.
do
  local win, g, a = newGrid(false)
  local function text()
    win:menu("selectall")
    win:menu("copy")
    return host.clipboard()
  end
  grd.GotoCell(g, 4, 1)
  type(win, "first")
  win:key(RETURN)  -- a run that ends with its entry
  eq(a[4][1], "first", "the first entry's text")
  win:key(29)  -- right: the caret at the end of "beta"
  type(win, "xyz")
  win:key(LEFT)
  type(win, "Q")
  win:menu("undo")
  eq(text(), "beta", "undo: the text before the first key")
  win:menu("undo")
  eq(text(), "betaxyQz", "a second undo: the typed text again")
  grd.EndEntry(g)
  win:close()
end

-- Goldens: an open editor with a selection, in both looks.
for _, look in ipairs({{"entry_classic", false}, {"entry_modern", true}}) do
  local win, g = newGrid(look[2])
  grd.SetEntrySelection(g, 1, 4)
  grd.GotoCell(g, 4, 2)
  win:update()
  compare(win, look[1])
  grd.EndEntry(g)
  win:close()
end

t.done("entry")
print("entry: ok")
