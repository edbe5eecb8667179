-- The sort editor: a sort order built in its dialog (columns added by double
-- click or drag, keys reordered, flipped and dragged out), OK, Cancel and
-- Clear, the fifteen-key limit and the column list's scroll bar, field mode's
-- unsortable columns, and the dialog driven by host.on_dialog or by plain
-- scripted mouse input from another process. arg[1]: golden pictures;
-- arg[2]: snapshots.
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq
local compare = t.golden(golden, out)

-- Dialog items: 1 OK, 2 Cancel, 3 Clear, 4 columns, 5 keys, 6 prompt.
local OK, CANCEL, CLEAR, COLUMNS, KEYS, PROMPT = 1, 2, 3, 4, 5, 6
local HY = 18  -- the header row of an area at (10, 10)

local seq = 0
-- A grid of Name, City, Age, Zip and a picture column, the sort editor on
-- (command-click on the header), `prompt` and `show` (start from the
-- area's order) as given.
local function grid(show, prompt)
  seq = seq + 1
  local p = "s" .. seq
  local arrays = {
    host.array(p .. "Name", "string", {"b", "a", "c", "a", "b", "b"}, 16),
    host.array(p .. "City", "string", {"X", "Y", "X", "X", "Y", "X"}, 16),
    host.array(p .. "Age", "longint", {3, 1, 2, 4, 5, 6}),
    host.array(p .. "Zip", "longint", {9, 8, 7, 6, 5, 4}),
    host.array(p .. "Pic", "picture", {"", "", "", "", "", ""}),
  }
  local win = host.window{title = "Sort", rect = {40, 40, 240, 440}}
  local g = win:area{kind = "grid", name = "G" .. seq, rect = {10, 10, 110, 310}}
  grd.SetColumnArraysByName(g, 1, 5, p .. "Name", p .. "City", p .. "Age", p .. "Zip", p .. "Pic")
  grd.SetColumnWidths(g, 1, 5, 50, 50, 50, 50, 50)
  grd.SetColumnHeaders(g, 1, 5, "Name", "City", "Age", "Zip", "Photo")
  grd.SetSortOptions(g, 0, 1, 1, prompt or "", show or 0, 0)
  win:update()
  win:activate()
  return win, g, arrays
end

local function values(a) return table.concat(a:values(), ",") end
local function order(g)
  local keys = {grd.GetSortOrder(g)}
  local n = 0
  while keys[n + 1] and keys[n + 1] ~= 0 do n = n + 1 end
  return table.concat(keys, ",", 1, n)
end
-- The key list as "Name+,City-" (+ ascending, - descending).
local ASC, DESC = 20002, 20003
local function keyList(dlg)
  local s = {}
  for _, r in ipairs(dlg:items()[KEYS].rows) do
    s[#s + 1] = r.text .. (r.icon == ASC and "+" or r.icon == DESC and "-" or "?")
  end
  return table.concat(s, ",")
end

-- Building City ascending, Name descending, Age ascending: columns added by
-- double click and by drags to a place in the order, a fourth key dragged
-- out onto the prompt, a key's icon clicked, and keys dropped onto their own
-- place or the one below (nothing changes). OK sorts (event -6).
do
  local win, g, a = grid()
  local seen = {}
  host.on_dialog(function(dlg)
    local items = dlg:items()
    seen.kinds = items[OK].kind .. "," .. items[COLUMNS].kind .. "," .. items[PROMPT].kind
    seen.okEnabled = items[OK].enabled
    seen.clearEnabled = items[CLEAR].enabled
    seen.prompt = items[PROMPT].text
    local photo = items[COLUMNS].rows[5]
    seen.photo = photo.text .. "," .. tostring(photo.enabled)
    dlg:double_click(COLUMNS, 2)          -- City
    dlg:double_click(COLUMNS, 3)          -- Age
    dlg:drag(COLUMNS, 1, KEYS, 2)         -- Name, before Age
    dlg:double_click(COLUMNS, 4)          -- Zip, at the end
    dlg:double_click(COLUMNS, 2)          -- City again: listed, so dimmed and not added
    dlg:double_click(COLUMNS, 5)          -- the picture column: never a key
    seen.built = keyList(dlg)
    seen.cityDimmed = not dlg:items()[COLUMNS].rows[2].enabled
    dlg:drag(KEYS, 4, PROMPT, 0)          -- Zip dragged out
    dlg:click(KEYS, 2, -8)                -- Name's icon: descending
    dlg:drag(KEYS, 3, KEYS, 3)            -- onto its own place
    dlg:drag(KEYS, 3, KEYS, 4)            -- onto the place below it
    dlg:drag(KEYS, 1, KEYS, 4)            -- City to the end ...
    dlg:drag(KEYS, 3, KEYS, 1)            -- ... and back to the top
    seen.final = keyList(dlg)
    seen.okAfter = dlg:items()[OK].enabled
    compare(dlg, "sort_editor")
    dlg:click(OK)
    seen.closed = not dlg:is_open()
  end)
  win:click(30, HY, "cmd")
  eq(seen.kinds, "button,list,static", "item kinds")
  eq(seen.okEnabled, false, "OK inactive with no keys")
  eq(seen.clearEnabled, false, "Clear inactive with no keys")
  eq(seen.prompt, "Double-click or drag columns into the sort order:", "the dialog's own prompt")
  eq(seen.photo, "Photo,false", "a picture column is dimmed")
  eq(seen.built, "City+,Name+,Age+,Zip+", "keys as built")
  eq(seen.cityDimmed, true, "a listed column is dimmed")
  eq(seen.final, "City+,Name-,Age+", "keys after the removal, the flip and the moves")
  eq(seen.okAfter, true, "OK active with keys")
  eq(win:last_event(), -6, "event after the editor sorted")
  eq(order(g), "2,-1,3", "sort order")
  eq(values(a[1]), "c,b,b,a,b,a", "names")
  eq(values(a[2]), "X,X,X,X,Y,Y", "cities")
  eq(values(a[3]), "2,3,6,4,5,1", "ages")
  eq(values(a[4]), "7,9,4,6,5,8", "the other columns move with their rows")
  host.yield()  -- the hook's process ends
  eq(seen.closed, true, "the dialog is gone after OK")
  -- The empty prompt setting took the dialog's own text.
  local _, blob = grd.SaveSettings(g, "")
  check(blob:find("Double-click or drag columns", 1, true), "the prompt setting is filled from the dialog")
  win:close()
end

-- Where the editor starts and how it ends: the area's order (when shown),
-- Cancel, Clear, OK while inactive, a hook that returns with the dialog up.
do
  local cases = {
    -- name, show order, order before, hook, keys at start, order after, names after, event
    {"Cancel leaves the order", 1, {3}, function(d) d:double_click(COLUMNS, 1); d:click(CANCEL) end,
     "Age+", "3", "a,c,b,a,b,b", nil},
    {"escape cancels", 1, {3}, function(d) d:double_click(COLUMNS, 1); d:key("escape") end,
     "Age+", "3", "a,c,b,a,b,b", nil},
    {"Clear, then a new key", 1, {-3, 1}, function(d) d:click(CLEAR); d:double_click(COLUMNS, 1); d:click(OK) end,
     "Age-,Name+", "1", "a,a,b,b,b,c", -6},
    {"return accepts", 1, {3}, function(d) d:click(KEYS, 1, -8); d:key("return") end,
     "Age+", "-3", "b,b,a,b,c,a", -6},
    {"order not shown: an empty list, OK does nothing", 0, {3},
     function(d) d:click(OK); d:key("return") end, "", "3", "a,c,b,a,b,b", nil},
    {"hook returns with the dialog up: cancelled", 1, {3}, function(d) d:double_click(COLUMNS, 1) end,
     "Age+", "3", "a,c,b,a,b,b", nil},
  }
  for _, c in ipairs(cases) do
    local name, show, before, hook, start, after, names, event = table.unpack(c)
    local win, g, a = grid(show, "Pick keys")
    grd.SetSortOrder(g, table.unpack(before))
    local startKeys, prompt
    host.on_dialog(function(d)
      startKeys = keyList(d)
      prompt = d:items()[PROMPT].text
      hook(d)
    end)
    win:click(30, HY, "cmd")
    eq(startKeys, start, name .. ": keys at start")
    eq(prompt, "Pick keys", name .. ": the area's prompt")
    eq(order(g), after, name .. ": order")
    eq(values(a[1]), names, name .. ": names")
    eq(win:last_event(), event, name .. ": event")
    win:close()
  end
end

-- Sixteen columns: the list shows fifteen with a scroll bar, and at most
-- fifteen keys are taken. The editor also runs by command 44; a second
-- editor cannot open while one is up.
do
  local names, arrays = {}, {}
  for i = 1, 16 do
    names[i] = "n" .. i
    arrays[i] = host.array(names[i], "longint", {i, -i})
  end
  local win = host.window{title = "Wide", rect = {40, 40, 240, 440}}
  local g = win:area{kind = "grid", name = "Wide", rect = {10, 10, 110, 310}}
  grd.SetColumnArraysByName(g, 1, 8, table.unpack(names, 1, 8))  -- at most 15 a call
  grd.SetColumnArraysByName(g, 9, 8, table.unpack(names, 9, 16))
  win:update()
  local seen = {}
  host.on_dialog(function(d)
    seen.second = grd.RunSortEditor(g)
    seen.firstRow = d:items()[COLUMNS].first_row
    for row = 1, 14 do d:double_click(COLUMNS, row) end
    d:click(COLUMNS, 0, -8)              -- the scroll bar's page-down part
    seen.scrolled = d:items()[COLUMNS].first_row
    d:double_click(COLUMNS, 16)
    d:double_click(COLUMNS, 15)          -- a sixteenth key: refused
    seen.count = #d:items()[KEYS].rows
    d:click(OK)
  end)
  eq(grd.RunSortEditor(g), 1, "RunSortEditor sorted")
  eq(seen.second, 0, "a second editor does not open")
  eq(seen.firstRow, 1, "the list starts at the top")
  eq(seen.scrolled, 2, "page down moves to the last rows")
  eq(seen.count, 15, "fifteen keys at most")
  eq(order(g), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,16", "fifteen keys, the sixteenth column left out")
  eq(values(arrays[1]), "-1,1", "rows sorted")
  win:close()
end

-- Field mode: text fields cannot be keys (dimmed, double clicks do nothing);
-- indexed fields are listed in bold.
do
  host.method("Compiler_GRD", function() end)
  local item = db.table("Fruit", {{"Name", "alpha", 12, indexed = true}, {"Notes", "text"}, {"Qty", "integer"}})
  for i, n in ipairs({"Pear", "Apple", "Fig"}) do db.insert("Fruit", {Name = n, Notes = "n" .. i, Qty = 4 - i}) end
  db.all("Fruit")
  local win = host.window{title = "Fields", rect = {40, 40, 240, 440}}
  local g = win:area{kind = "grid", name = "Fields", rect = {10, 10, 110, 310}}
  eq(grd.SetMainTable(g, item), 0, "SetMainTable")
  eq(grd.SetFieldColumns(g, item, 1, 3, 1, 2, 3), 0, "SetFieldColumns")
  win:update()
  local seen = {}
  host.on_dialog(function(d)
    local rows = d:items()[COLUMNS].rows
    seen.enabled = tostring(rows[1].enabled) .. "," .. tostring(rows[2].enabled) .. "," .. tostring(rows[3].enabled)
    d:double_click(COLUMNS, 2)
    d:drag(COLUMNS, 2, KEYS, 1)
    seen.afterText = keyList(d)
    d:double_click(COLUMNS, 3)
    compare(d, "sort_editor_fields")
    d:click(OK)
  end)
  eq(grd.RunSortEditor(g), 1, "field mode: sorted")
  eq(seen.enabled, "true,false,true", "the text field is dimmed")
  eq(seen.afterText, "", "the text field is not taken")
  eq(order(g), "3", "field mode: order")
  win:close()
end

-- No hook: another process drives the dialog with the window's own mouse
-- and keys, which reach the dialog as a real hand's would (a click off the
-- dialog beeps). With no process left to give input, the dialog is
-- cancelled and the click that opened it fails.
do
  local win, g, a = grid()
  local origin = {40, 40}  -- the window's content, global
  local beepsBefore = host.beeps()
  host.process("hand", function()
    while not host.dialog() do host.yield() end
    local d = host.dialog()
    local r, items = d:rect(), d:items()
    -- The middle of a list's row, local to the window.
    local function row(item, n)
      local box = items[item].rect
      return r[2] + (box[2] + box[4]) // 2 - origin[2], r[1] + box[1] + 1 + (n - 1) * 15 + 7 - origin[1]
    end
    win:double_click(row(COLUMNS, 3))     -- Age
    win:double_click(row(COLUMNS, 1))     -- Name
    local x, y = row(COLUMNS, 2)
    local kx, ky = row(KEYS, 1)
    win:drag(x, y, kx, ky - 7)             -- City, before Age
    win:click(2, 2)                        -- off the dialog
    win:key("return")
  end)
  win:click(30, HY, "cmd")
  eq(order(g), "2,3,1", "mouse-driven order")
  eq(values(a[3]), "2,3,4,6,1,5", "mouse-driven: ages")
  eq(values(a[1]), "c,b,a,b,a,b", "mouse-driven: names")
  eq(host.beeps() - beepsBefore, 1, "a click off the dialog beeps")
  eq(win:last_event(), -6, "mouse-driven: event")
  local ok, err = pcall(win.click, win, 30, HY, "cmd")
  check(not ok and tostring(err):find("no process can give", 1, true), "no input possible: " .. tostring(err))
  eq(order(g), "2,3,1", "the cancelled editor left the order")
  win:close()
end

-- Bad calls raise errors that name the culprit, and the dialog goes on; a
-- dialog object outlives its dialog only to say so.
do
  local win = grid()
  local got, kept = {}, nil
  host.on_dialog(function(d)
    local cases = {
      {function() d:click(9) end, "no item 9"},
      {function() d:double_click(COLUMNS, 9) end, "item 4 has no row 9"},
      {function() d:double_click(OK, 1) end, "item 1 shows no rows"},
      {function() d:drag(COLUMNS, 1, KEYS, 2) end, "item 5 has no row 2"},
      {function() d:drag(COLUMNS, 1, KEYS, 1, 0) end, "steps must be 1 to 1000"},
      {function() d:key("nope") end, "a key name"},
      {function() d:click(OK, 0, 0, "hyper") end, "unknown modifier \"hyper\""},
      {function() d:click("OK") end, "number expected"},
    }
    for i, c in ipairs(cases) do
      local ok, err = pcall(c[1])
      got[i] = not ok and tostring(err):find(c[2], 1, true) and "ok" or tostring(err)
    end
    got.keys = #d:items()[KEYS].rows
    kept = d
    d:click(CANCEL)
  end)
  win:click(30, HY, "cmd")
  host.yield()
  for i = 1, 8 do eq(got[i], "ok", "bad call " .. i) end
  eq(got.keys, 0, "bad calls changed nothing")
  local ok, err = pcall(kept.items, kept)
  check(not ok and tostring(err):find("the dialog has closed", 1, true), "a closed dialog: " .. tostring(err))
  eq(kept:is_open(), false, "is_open after the dialog")
  eq(host.dialog(), nil, "no dialog up")
  ok, err = pcall(host.on_dialog, 5)
  check(not ok and tostring(err):find("must be a function or nil", 1, true), "host.on_dialog(5): " .. tostring(err))
  win:close()
end

-- The area's window closed by the hook while the editor (run by command 44)
-- waits: the editor gives up without touching the gone area.
do
  local win, g = grid()
  local closed
  host.on_dialog(function(d)
    win:close()
    closed = true
    d:double_click(COLUMNS, 1)
  end)
  eq(grd.RunSortEditor(g), 0, "the area went away: nothing sorted")
  host.yield()
  eq(closed, true, "the window closed while the editor waited")
  eq(host.dialog(), nil, "the editor's dialog is gone")
end

t.done("sort_editor")
