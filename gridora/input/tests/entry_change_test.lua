-- An open entry when what it edits changes under it: records deleted or
-- re-sorted in field mode, sorts of every kind, and columns deleted, rebound
-- or inserted (from code, from a pop-up's hook). The typed value goes to the
-- cell or record it was typed for, or nowhere; never into a neighbour.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

local RETURN = 13
local HY = 18 -- the header row of an area whose top is 10
local function type(win, s)
  for i = 1, #s do win:key(s:sub(i, i)) end
end
local function cell(g)
  local c, r = grd.GetEntryCell(g)
  return c .. "," .. r
end
local function joined(arr)
  local out = {}
  for i, v in ipairs(arr:values()) do out[i] = tostring(v) end
  return table.concat(out, ",")
end

local seq = 0
-- A grid over names and numbers ("b", "a", "c" and 2, 1, 3), every cell
-- enterable; `more` adds arrays after them (name, kind, values).
local function grid(more)
  seq = seq + 1
  local p = "c" .. seq
  local win = host.window{title = "Change", rect = {40, 40, 240, 440}}
  local g = win:area{kind = "grid", name = "G" .. seq, rect = {10, 10, 190, 390}}
  local arrays = {host.array(p .. "N", "string", {"b", "a", "c"}, 16), host.array(p .. "V", "longint", {2, 1, 3})}
  local names = {p .. "N", p .. "V"}
  for _, m in ipairs(more or {}) do
    arrays[#arrays + 1] = host.array(p .. m[1], m[2], m[3], m[4])
    names[#names + 1] = p .. m[1]
  end
  grd.SetColumnArraysByName(g, 1, #names, table.unpack(names))
  grd.SetColumnWidths(g, 1, #names, 60, 40, 80, 80)
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  win:update()
  win:activate()
  return win, g, arrays, p
end

-- Sorts with an entry open: the typed value goes to its own row first (the
-- exit method hears of it), then the rows sort; an exit method that refuses
-- stops the sort and leaves the order as it was. Names and numbers stay
-- paired: no value lands in another row.
do
  local cases = {
    -- name, the sort, the exit method's answer, names after, numbers after, sort order, entry after
    {"SetSortOrder", function(win, g) grd.SetSortOrder(g, 1) end, true, "a,b,c", "1,20,3", 1, "0,0"},
    {"SetSortOrder, refused", function(win, g) grd.SetSortOrder(g, 1) end, false, "b,a,c", "20,1,3", 0, "2,1"},
    {"a header click", function(win, g) win:click(30, HY) end, true, "a,b,c", "1,20,3", 1, "0,0"},
    {"a header click, refused", function(win, g) win:click(30, HY) end, false, "b,a,c", "20,1,3", 0, "2,1"},
    {"the sort editor", function(win, g)
      host.on_dialog(function(dlg) dlg:double_click(4, 1); dlg:click(1) end)
      grd.RunSortEditor(g)
    end, true, "a,b,c", "1,20,3", 1, "0,0"},
    {"the sort editor, refused", function(win, g)
      host.on_dialog(function(dlg) dlg:double_click(4, 1); dlg:click(1) end)
      eq(grd.RunSortEditor(g), 0, "the sort editor reports no sort")
    end, false, "b,a,c", "20,1,3", 0, "2,1"},
  }
  for _, c in ipairs(cases) do
    local name, sort, answer, wantN, wantV, wantOrder, wantCell = table.unpack(c)
    local win, g, a = grid()
    grd.SetSortOptions(g, 0, 1, 1, "", 0, 0)
    local heard = {}
    host.method("OnSortExit", function(area, reason)
      heard[#heard + 1] = reason
      return answer
    end)
    grd.SetEntryMethods(g, "", "OnSortExit")
    grd.GotoCell(g, 2, 1)
    type(win, "20")
    sort(win, g)
    host.yield()
    eq(joined(a[1]), wantN, name .. ": names")
    eq(joined(a[2]), wantV, name .. ": numbers stay with their names")
    eq((grd.GetSortOrder(g)), wantOrder, name .. ": sort order")
    eq(cell(g), wantCell, name .. ": the entry")
    check(#heard >= 1, name .. ": the exit method ran")
    grd.SetEntryMethods(g, "", "")
    grd.EndEntry(g)
    win:close()
  end
end

-- The layout's own re-sort (sort in during) waits while an entry is open,
-- and sorts once it has ended.
do
  local win, g, a = grid()
  grd.SetSortOptions(g, 1, 1, 0, "", 0, 0)
  grd.SetSortOrder(g, 2)
  win:update()
  eq(joined(a[1]), "a,b,c", "sorted by number")
  grd.GotoCell(g, 1, 1)
  type(win, "x")
  a[2][3] = 0 -- row 3 ("c") would now sort first
  grd.ScrollTo(g, -2, -2) -- the scroll bars change: a new layout
  win:update()
  win:key(RETURN)
  eq(a[1][1], "x", "the value went to the row it was typed in")
  eq(cell(g), "1,2", "Return moved on")
  grd.EndEntry(g)
  win:update()
  eq(joined(a[1]), "c,x,b", "the re-sort came after the entry")
  eq(joined(a[2]), "0,1,2", "numbers with their names")
  win:close()
end

-- Columns changed by code under an open entry: the entry ends first, its
-- value going into its own array (or nowhere once the column is gone); the
-- arrays that now sit at its column number are left alone.
do
  local cases = {
    -- name, the change, text after, flag after, entry after
    {"DeleteColumns", function(g, p) grd.DeleteColumns(g, 3, 1) end},
    {"SetColumnArraysByName over it", function(g, p) grd.SetColumnArraysByName(g, 3, 1, p .. "T") end},
    {"InsertColumnArraysByName before it", function(g, p) grd.InsertColumnArraysByName(g, 1, 1, p .. "T") end},
    {"DeleteColumns before it", function(g, p) grd.DeleteColumns(g, 1, 2) end},
  }
  for _, c in ipairs(cases) do
    local name, change = table.unpack(c)
    local win, g, a, p = grid({{"B", "boolean", {false, false, false}}, {"T", "text", {"one", "two", "three"}}})
    grd.GotoCell(g, 3, 2) -- the flag of row 2
    win:key("y")
    change(g, p)
    eq(cell(g), "0,0", name .. ": the entry ended")
    win:key("y") -- an entry left open would now set a bit of whatever sits at its column
    win:key(RETURN)
    grd.EndEntry(g)
    eq(joined(a[3]), "false,true,false", name .. ": the flag went into its own array")
    eq(joined(a[4]), "one,two,three", name .. ": the text array is untouched")
    eq(joined(a[2]), "2,1,3", name .. ": the numbers are untouched")
    win:close()
  end
end

-- A pop-up whose column changed while it was up (its hook deleted columns)
-- writes nothing, and the neighbouring column keeps its values.
do
  local win, g, a, p = grid({{"C", "string", {"x", "y", "z"}, 16}, {"T", "text", {"one", "two", "three"}}})
  host.array(p .. "Choices", "string", {"red", "green"}, 16)
  grd.SetCellEnterability(g, 3, 3, host.ref(p .. "Choices"), 0)
  host.on_menu(function(menu)
    grd.DeleteColumns(g, 3, 1)
    return 2
  end)
  win:click(10 + 60 + 40 + 75, 35) -- row 1's pop-up zone in column 3
  eq(cell(g), "0,0", "no entry left")
  eq(joined(a[3]), "x,y,z", "the choice was not written into its own column")
  eq(joined(a[4]), "one,two,three", "nor into the column now at its place")
  win:close()
end

-- Field mode: the entry saves into the record it opened on, wherever that
-- record now stands in the selection: after another process deleted a
-- record before it, and after the selection was re-sorted. A record deleted
-- under the entry takes nothing, no other record is written, the host beeps
-- and the entry closes.
do
  local part = db.table("Part", {{"Name", "alpha", 10}, {"Qty", "integer"}})
  for i = 1, 5 do db.insert("Part", {Name = "p" .. i, Qty = i}) end
  db.all("Part")
  local win = host.window{title = "Parts", rect = {40, 40, 240, 440}}
  local g = win:area{kind = "grid", name = "Parts", rect = {10, 10, 190, 390}}
  eq(grd.SetFieldColumns(g, part, 1, 2, 1, 2), 0, "field columns")
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  win:update()
  win:activate()
  local function quantities()
    local byName = {}
    for _, r in ipairs(db.records("Part")) do byName[#byName + 1] = r.Name .. "=" .. r.Qty end
    table.sort(byName)
    return table.concat(byName, " ")
  end

  grd.GotoCell(g, 2, 3) -- p3
  type(win, "33")
  host.process("deleter", function()
    db.all("Part")
    db.load("Part", 1)
    db.delete("Part")
  end)
  host.yield(1)
  win:key(RETURN)
  eq(quantities(), "p2=2 p3=33 p4=4 p5=5", "a deletion before it: p3 took the value, p4 kept its own")
  grd.EndEntry(g)

  grd.GotoCell(g, 2, 1) -- p2
  type(win, "22")
  db.sort("Part", "Qty", false)
  win:key(RETURN)
  grd.EndEntry(g)
  eq(quantities(), "p2=22 p3=33 p4=4 p5=5", "a re-sort: p2 took the value")
  grd.ReloadRecords(g, 1)

  host.beeps(true)
  grd.GotoCell(g, 2, 1) -- the first record of the sorted selection: p3
  type(win, "99")
  db.delete("Part") -- the process's current record is the entry's own
  grd.EndEntry(g)
  eq(quantities(), "p2=22 p4=4 p5=5", "a record deleted under the entry: nothing written anywhere")
  check(host.beeps() >= 1, "the host beeped")
  eq(cell(g), "0,0", "the entry closed")
  win:close()
end

t.done("entry_change_test")
