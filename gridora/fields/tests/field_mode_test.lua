-- Field mode: grids over tables of the host database, through the record
-- window. arg[1]: folder of the golden pictures; arg[2]: folder for the
-- snapshots (GW_UPDATE_GOLDEN=1 replaces the golden pictures).
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

local declarations = 0
host.method("Compiler_GRD", function() declarations = declarations + 1 end)

local win = host.window{title = "Fields", rect = {40, 40, 420, 760}}
local count = 0
local function newArea(rect)
  count = count + 1
  return win:area{kind = "grid", name = "F" .. count, rect = rect or {10, 10, 210, 700}}
end
-- Columns shown: those with a width after a layout.
local function columns(g)
  win:update()
  local n = 0
  for _, w in ipairs({grd.GetColumnWidths(g, 1, 255)}) do if w ~= 0 then n = n + 1 end end
  return n
end
local function bottomRow(g)
  win:update()
  grd.ScrollTo(g, 32767, 0)
  win:update()
  return (grd.GetScrollPosition(g))
end

local item = db.table("Item", {
  {"Name", "alpha", 12, indexed = true}, {"Price", "real"}, {"Cost", "real"}, {"Qty", "integer"},
  {"Code", "longint"}, {"Made", "date"}, {"Ok", "boolean"}, {"Notes", "text"}, {"At", "time"},
  {"Photo", "picture"}, {"Sub", "subtable"}, {"Five", 5}, {"Ten", 10}})
local F = {}
for i, n in ipairs({"Name", "Price", "Cost", "Qty", "Code", "Made", "Ok", "Notes", "At", "Photo", "Sub", "Five", "Ten"}) do
  F[n] = i
end
local names = {"Pear", "Apple", "Fig", "Kiwi", "Date", "Lime", "Plum", "Sloe"}
for i = 1, 40 do
  db.insert("Item", {Name = names[(i - 1) % #names + 1] .. " " .. (i % 3), Price = (i % 7) * 1.5, Cost = i * 0.25,
                     Qty = i % 4, Code = 1000 + i, Made = {day = i % 28 + 1, month = i % 12 + 1, year = 2000 + i},
                     Ok = i % 2 == 0, Notes = "note " .. i, At = i * 61})
end
db.all("Item")

-- Bad input: each case answers its code and leaves the area as it was (an
-- area outside field mode still takes array columns afterwards).
do
  host.array("plain", "longint", {1, 2, 3})
  local cases = {
    {"no such field", {item, 1, 2, F.Price, 99}, 1},
    {"no such table", {77, 1, 1, 1}, 2},
    {"subtable field", {item, 1, 1, F.Sub}, 3},
    {"type 5", {item, 1, 1, F.Five}, 3},
    {"type 10", {item, 1, 1, F.Ten}, 3},
  }
  for _, c in ipairs(cases) do
    local g = newArea()
    eq(grd.SetFieldColumns(g, table.unpack(c[2])), c[3], c[1])
    eq(grd.SetColumnArraysByName(g, 1, 1, "plain"), 0, c[1] .. ": still outside field mode")
  end
  -- A stop after good fields keeps them: Price, then the unsupported field.
  local g = newArea()
  eq(grd.InsertFieldColumns(g, item, 1, 3, F.Price, F.Ten, F.Qty), 3, "type stops the list")
  eq(columns(g), 1, "the field before the stop is shown")
  eq(grd.SetColumnArraysByName(g, 1, 1, "plain"), 6, "no array columns in field mode")
  eq(grd.SetMainTable(g, item), 7, "SetMainTable in field mode")
  -- Field columns are refused beside array columns.
  g = newArea()
  grd.SetColumnArraysByName(g, 1, 1, "plain")
  eq(grd.SetFieldColumns(g, item, 1, 1, F.Price), 7, "fields beside array columns")
  eq(columns(g), 1, "the array column stays alone")
  -- SetMainTable asks for field 1 of the table.
  g = newArea()
  eq(grd.SetMainTable(g, 77), 4003, "SetMainTable of a missing table")
  eq(grd.SetMainTable(g, item), 0, "SetMainTable")
  -- Hosts older than 851 have no field mode.
  host.info{version = 0x500}
  eq(grd.SetFieldColumns(g, item, 1, 1, F.Price), 5, "old host")
  host.info{version = 0x0700}
  eq(grd.SetColumnArraysByName(g, 1, 1, "plain"), 0, "old host: nothing applied")
  -- Version 0x560 (0x360 once normalised) has field mode with the short
  -- field-list entries.
  host.info{version = 0x560}
  local h = newArea()
  eq(grd.SetFieldColumns(h, item, 1, 1, F.Code), 0, "host 0x560")
  win:update()
  eq(host.get("<>aGRDLong1")[1], db.records("Item")[1].Code, "short field list loads")
  grd.DeleteFieldColumns(h, 1, 1)
  host.info{version = 0x0700}
  -- 255 columns at most: the excess is dropped.
  g = newArea()
  local fifteen = {}
  for i = 1, 15 do fifteen[i] = F.Code end
  for _ = 1, 17 do grd.InsertFieldColumns(g, item, 1, 15, table.unpack(fifteen)) end
  eq(grd.InsertFieldColumns(g, item, 1, 2, F.Code, F.Code), 4, "column 256")
  eq(grd.SetFieldColumns(g, item, 250, 10, table.unpack(fifteen, 1, 10)), 4, "set past 255")
  win:update()
  local w = {grd.GetColumnWidths(g, 241, 15)}
  check(w[15] > 0, "column 255 exists")
  eq(({grd.GetColumnWidths(g, 255, 2)})[2], 0, "no column 256")
end

-- Array names: "aGRD", the type's tag and a counter per type; after a
-- delete the names are dense again and the window follows its new name.
do
  local g = newArea()
  eq(grd.SetFieldColumns(g, item, 1, 3, F.Price, F.Cost, F.Name), 0, "three fields")
  win:update()
  local record1 = db.records("Item")[1]
  local cost = host.get("<>aGRDReal2")
  check(cost ~= nil and #cost > 0 and cost[1] == record1.Cost, "Cost fills aGRDReal2")
  check(host.get("<>aGRDAlph1")[1] == record1.Name, "Name fills aGRDAlph1")
  grd.DeleteFieldColumns(g, 1, 1)
  win:update()
  eq(host.get("<>aGRDReal1")[1], record1.Cost, "Cost renamed aGRDReal1")
  eq(columns(g), 2, "two columns left")
  -- Deleting the last columns leaves field mode: arrays may follow.
  grd.DeleteFieldColumns(g, 1, 5)
  eq(grd.SetColumnArraysByName(g, 1, 1, "plain"), 0, "out of field mode after the last delete")
end

-- Alphanumeric fields keep their length, as the host stores them.
do
  db.insert("Item", {Name = "A name much longer than twelve"})
  local last = db.records("Item")
  eq(last[#last].Name, "A name much ", "alpha cut to its length")
  db.load("Item", #last)
  db.delete("Item")
  db.all("Item")
end

-- Loading: a full load reads the visible rows; a scroll by a few rows reads
-- only the rows that came into view; a scroll by nearly a window reads it
-- whole. The ring keeps partial loads in step with a full reload.
do
  local g = newArea({10, 10, 203, 400})
  grd.SetFieldColumns(g, item, 1, 4, F.Name, F.Price, F.Made, F.Code)
  win:update()
  local s = db.load_stats(true)
  local visible = s.last - s.first + 1
  eq(visible, 10, "ten visible rows")
  grd.ScrollTo(g, 2, 0)
  s = db.load_stats(true)
  eq(s.records, 1, "one-row scroll loads one record")
  eq(s.first, 11, "the record that came into view")
  grd.ScrollTo(g, 10, 0)
  s = db.load_stats(true)
  eq(s.records, 10, "eight-row scroll loads the whole window")
  grd.ScrollTo(g, 13, 0)
  s = db.load_stats(true)
  eq(s.records, 3, "three-row scroll")
  grd.ScrollTo(g, 11, 0)
  eq(db.load_stats(true).records, 2, "two rows back up")
  local partial = out .. "/field_partial.png"
  win:snapshot(partial)
  grd.ReloadRecords(g, 1)
  win:update()
  eq(db.load_stats(true).records, 10, "ReloadRecords(1) reloads the window")
  local full = out .. "/field_full.png"
  win:snapshot(full)
  eq(host.png_diff(partial, full), 0, "rows after partial loads equal a full reload")
  grd.ScrollTo(g, 1, 0)
  win:update()
  check(host.png_diff(partial, out .. "/field_full.png") == 0, "reference unchanged")
  win:snapshot(full)
  check(host.png_diff(partial, full) ~= 0, "scrolling changed the rows")
  grd.DeleteFieldColumns(g, 1, 4)
end

-- Sorting through the host, by two keys in both directions, compared with
-- the order computed here from the records.
do
  local g = newArea()
  grd.SetFieldColumns(g, item, 1, 4, F.Qty, F.Name, F.Notes, F.Code)
  win:update()
  local function sortedBy(k1, asc1, k2, asc2)
    local r = db.records("Item")
    table.sort(r, function(a, b)
      if a[k1] ~= b[k1] then if asc1 then return a[k1] < b[k1] else return a[k1] > b[k1] end end
      if a[k2] ~= b[k2] then if asc2 then return a[k2] < b[k2] else return a[k2] > b[k2] end end
      return a._id < b._id
    end)
    return r
  end
  for _, c in ipairs({{1, 2, true, true}, {-1, 2, false, true}, {1, -2, true, false}, {-2, -1, false, false}}) do
    local cols = {[1] = "Qty", [2] = "Name"}
    local k1 = cols[math.abs(c[1])]
    local k2 = cols[math.abs(c[2])]
    local want = sortedBy(k1, c[3], k2, c[4])
    grd.SetSortOrder(g, c[1], c[2])
    local got = db.records("Item")
    local same = #got == #want
    for i = 1, #got do same = same and got[i]._id == want[i]._id end
    check(same, string.format("sort %d, %d", c[1], c[2]))
    grd.SetSortOrder(g, 0)
  end
  -- With host flag bit 28 the host's option 57 is off while it sorts.
  host.info{flags = 1 << 28}
  grd.SetSortOrder(g, 2)
  eq(host.info().option57_at_sort, 0, "option 57 during the sort")
  eq(host.info().option57, 1, "option 57 after the sort")
  host.info{flags = 0}
  grd.SetSortOrder(g, -2)
  eq(host.info().option57_at_sort, 1, "option 57 left alone without the flag")
  -- The window shows the sorted order from the top.
  win:update()
  eq(host.get("<>aGRDAlph1")[1], db.records("Item")[1].Name, "window reloaded after the sort")
  -- A text field is no sort key.
  db.all("Item")
  grd.SetSortOrder(g, 3)
  local ids = db.records("Item")
  check(ids[1]._id < ids[2]._id and ids[2]._id < ids[3]._id, "text key sorts nothing")
  eq(({grd.GetSortOrder(g)})[1], 0, "text key removed from the sort order")
  db.all("Item")
  win:close()
end

win = host.window{title = "Fields", rect = {40, 40, 420, 760}}

-- A picture of a field-mode grid.
do
  local g = newArea({10, 10, 150, 700})
  grd.SetFieldColumns(g, item, 1, 9, F.Name, F.Price, F.Qty, F.Code, F.Made, F.Ok, F.Notes, F.At, F.Cost)
  grd.SetColumnFormat(g, 2, "##0.00", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 8, "&/2", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 6, "on;off", 0, 0, 0, 0)
  grd.SetColumnHeaders(g, 1, 9, "Name", "Price", "Qty", "Code", "Made", "Ok", "Notes", "At", "Cost")
  grd.ScrollTo(g, 4, 0)
  win:update()
  t.golden(golden, out)(win, "field_mode")
  grd.DeleteFieldColumns(g, 1, 9)
end

-- Another process deletes records under the grid: the window shows empty
-- rows for records that left the selection until ReloadRecords(2) reads the
-- selection again.
do
  local g = newArea()
  grd.SetFieldColumns(g, item, 1, 2, F.Code, F.Name)
  eq(bottomRow(g) > 1, true, "rows before the delete")
  local rowsBefore = bottomRow(g)
  host.process("deleter", function()
    db.all("Item")
    for _ = 1, 5 do
      db.load("Item", 1)
      db.delete("Item")
    end
  end)
  host.sleep(1)
  eq(db.count("Item"), 35, "the grid's selection shrank")
  grd.ReloadRecords(g, 1)
  win:update()
  eq(bottomRow(g), rowsBefore, "the rows stay until the selection is read again")
  eq(db.load_stats().last, 40, "the window still covers the old rows")
  grd.ReloadRecords(g, 2)
  win:update()
  eq(bottomRow(g), rowsBefore - 5, "ReloadRecords(2) shows the new selection")
  eq(db.load_stats().last, 35, "the last record is the selection's last")
  grd.DeleteFieldColumns(g, 1, 2)
end

-- The 32,750-row cap, and SetRecordWindow placing the rows in the selection.
do
  db.table("Big", {{"N", "longint"}})
  for i = 1, 40000 do db.insert("Big", {N = i}) end
  db.all("Big")
  local big = db.numbers("Big")
  local g = newArea()
  eq(grd.SetFieldColumns(g, big, 1, 1, 1), 0, "big table")
  win:update()
  bottomRow(g)
  eq(db.load_stats().last, 32750, "40,000 records show as 32,750 rows")
  local rows = bottomRow(g)
  grd.SetRowCount(g, 5)
  eq(bottomRow(g), rows, "SetRowCount does nothing in field mode")
  grd.SetRecordWindow(g, 39001, 5000)
  win:update()
  bottomRow(g)
  eq(db.load_stats().last, 40000, "the record window ends at the selection's end")
  eq(host.get("<>aGRDLong1")[#host.get("<>aGRDLong1")], 40000, "last record's value")
  -- An empty selection shows no rows.
  db.select("Big", "N", "<", 0)
  grd.ReloadRecords(g, 2)
  win:update()
  eq(bottomRow(g), 1, "empty selection: at the top")
  local s = db.load_stats()
  eq(s.last, s.first - 1, "empty selection: no record to load")
  -- Destroying the area releases the window.
  win:close()
end

-- Every window array is released: by deletes, by reloads and partial loads,
-- and with the area.
do
  db.all("Item")
  local before = host.info().handles
  local w = host.window{title = "Release", rect = {40, 40, 300, 500}}
  local g = w:area{kind = "grid", name = "R", rect = {10, 10, 250, 450}}
  grd.SetFieldColumns(g, item, 1, 4, F.Name, F.Notes, F.Price, F.Photo)
  w:update()
  grd.ScrollTo(g, 3, 0)
  grd.ScrollTo(g, 20, 0)
  grd.DeleteFieldColumns(g, 2, 1)
  w:update()
  grd.ReloadRecords(g, 1)
  w:update()
  w:close()
  eq(host.info().handles, before, "handles after the area is gone")
end

eq(declarations, 1, "Compiler_GRD runs once")

t.done("field mode")
