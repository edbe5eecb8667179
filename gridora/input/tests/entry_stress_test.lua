-- The rule for an open entry under change, tried everywhere at once: every
-- change to an area's columns, rows or records, made from every place a
-- script runs while the grid holds an entry (its entry and exit methods, a
-- pop-up's menu hook, a dialog hook while the sort editor is up, the area's
-- entry and exit methods, another process while a method sleeps) and, once,
-- from the declarations method. Each row checks that the run survives (the
-- sanitizer build runs this too), that no value lands outside the cell or
-- record it was typed for (every other cell and record is compared), and the
-- documented outcome: the typed value in its own cell ("own"), nowhere
-- ("none"), or nowhere because its record is gone ("gone"); closing the
-- window may leave either of the first two ("any"). GW_TRACE=1 names each
-- row on stderr as it starts (to find the row of a crash).
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

local HY = 18 -- the header row
local function ROW(r) return 35 + 15 * (r - 1) end
local TYPED, PICKED = "99", {array = "pick", field = 77}

local function once(f)
  local done = false
  return function(...)
    if done then return end
    done = true
    return f(...)
  end
end

local seq = 0
local function newWindow()
  seq = seq + 1
  return host.window{title = "Stress", rect = {40, 40, 240, 440}}, seq
end

-- Array mode: names r1..r4, numbers, pop-up choices, texts, and a spare
-- array E that changes may bind. The entry edits the number of r2.
local function arrayGrid()
  local win, n = newWindow()
  local p = "s" .. n
  local g = win:area{kind = "grid", name = "G" .. n, rect = {10, 10, 190, 390}}
  local arrays = {
    N = host.array(p .. "N", "string", {"r1", "r2", "r3", "r4"}, 16),
    V = host.array(p .. "V", "longint", {10, 20, 30, 40}),
    C = host.array(p .. "C", "string", {"c1", "c2", "c3", "c4"}, 16),
    T = host.array(p .. "T", "text", {"t1", "t2", "t3", "t4"}),
    E = host.array(p .. "E", "longint", {1, 2, 3, 4}),
  }
  host.array(p .. "Pick", "string", {PICKED.array, "other"}, 16)
  grd.SetColumnArraysByName(g, 1, 4, p .. "N", p .. "V", p .. "C", p .. "T")
  grd.SetColumnWidths(g, 1, 4, 60, 60, 80, 80)
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  grd.SetCellEnterability(g, 3, 3, host.ref(p .. "Pick"), 0)
  local ctx = {mode = "array", win = win, g = g, p = p, arrays = arrays, popupX = 10 + 60 + 60 + 75}
  function ctx.state()
    local rows = {}
    for i, name in ipairs(arrays.N:values()) do
      rows[#rows + 1] = string.format("%s=%d/%s/%s", name, arrays.V[i], arrays.C[i], arrays.T[i])
    end
    table.sort(rows)
    return table.concat(rows, " ") .. " E=" .. table.concat(arrays.E:values(), ",")
  end
  ctx.before = ctx.state()
  function ctx.own(picked)
    return ctx.before:gsub(picked and "r2=20/c2" or "r2=20", picked and "r2=20/" .. PICKED.array or "r2=" .. TYPED)
  end
  return ctx
end

-- Field mode: records n1..n5 of a table of their own; the entry edits the
-- quantity of n2.
local function fieldGrid(beforeColumns)
  local win, n = newWindow()
  local name = "S" .. n
  local tbl = db.table(name, {{"Name", "alpha", 10}, {"Qty", "integer"}, {"Note", "alpha", 10}})
  for i = 1, 5 do db.insert(name, {Name = "n" .. i, Qty = 10 * i, Note = "o" .. i}) end
  db.all(name)
  local g = win:area{kind = "grid", name = "F" .. n, rect = {10, 10, 190, 390}}
  local ctx = {mode = "field", win = win, g = g, table = name, tbl = tbl}
  if beforeColumns then beforeColumns(ctx) end
  ctx.result = grd.SetFieldColumns(g, tbl, 1, 3, 1, 2, 3)
  grd.SetColumnWidths(g, 1, 3, 60, 60, 80)
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  host.array("Pick" .. n, "integer", {PICKED.field, 88})
  grd.SetCellEnterability(g, 2, 3, host.ref("Pick" .. n), 0) -- the quantity: typed, or chosen
  ctx.popupX = 10 + 60 + 55
  function ctx.state()
    -- Read in a process of its own: this one's selection may be what changed.
    local rows
    host.process("reader", function()
      db.all(name)
      rows = {}
      for _, r in ipairs(db.records(name)) do rows[#rows + 1] = string.format("%s=%d/%s", r.Name, r.Qty, r.Note) end
      table.sort(rows)
    end)
    while not rows do host.yield() end
    return table.concat(rows, " ")
  end
  ctx.before = ctx.state()
  function ctx.own(picked) return ctx.before:gsub("n2=20", "n2=" .. (picked and PICKED.field or TYPED)) end
  function ctx.gone() return ctx.before:gsub("n2=20/o2 ", "") end
  return ctx
end

local function show(ctx)
  ctx.win:update()
  ctx.win:activate()
end
local function typeValue(ctx)
  if ctx.closed then return end -- another process closed the window meanwhile
  for i = 1, #TYPED do ctx.win:key(TYPED:sub(i, i)) end
end
-- The value typed into the entry of r2 / n2.
local function openAndType(ctx)
  grd.GotoCell(ctx.g, 2, 2)
  typeValue(ctx)
end

-- Places a script runs while the grid holds an entry: each runs the row's
-- change there once. `outcome`: what the typed value becomes when the
-- change discards an entry it finds held (in a method, under a pop-up) or
-- ends one at rest. `method`: the change runs while an entry or exit method
-- runs. `own`: the change runs in the area's process (else another one).
-- Records are current per process: in field mode an entry that a command
-- from another process ends cannot reach its record, and its value goes
-- nowhere (`fieldOutcome`).
local places = {
  {name = "the entry method", outcome = "none", method = true, own = true, run = function(ctx, change)
    host.method("StressIn", function() change(ctx) end)
    grd.SetEntryMethods(ctx.g, "StressIn", "")
    openAndType(ctx)
  end},
  {name = "the exit method", outcome = "own", method = true, own = true, run = function(ctx, change)
    host.method("StressOut", function() change(ctx); return true end)
    grd.SetEntryMethods(ctx.g, "", "StressOut")
    openAndType(ctx)
    grd.EndEntry(ctx.g)
  end},
  {name = "a pop-up's menu hook", outcome = "none", popup = true, own = true, run = function(ctx, change)
    host.on_menu(function() change(ctx); return 1 end)
    ctx.win:click(ctx.popupX, ROW(2))
  end},
  {name = "the sort editor's dialog hook", outcome = "own", fieldOutcome = "none", run = function(ctx, change)
    openAndType(ctx)
    host.on_dialog(function(dlg)
      change(ctx)
      if dlg:is_open() then dlg:double_click(4, 1) end
      if dlg:is_open() then dlg:click(1) end
    end)
    grd.RunSortEditor(ctx.g)
  end},
  {name = "the area exit method", outcome = "own", own = true, run = function(ctx, change)
    host.method("StressAreaOut", function() change(ctx) end)
    grd.SetAreaMethods(ctx.g, "", "StressAreaOut")
    openAndType(ctx)
    ctx.win:deactivate()
  end},
  {name = "the area entry method", outcome = "own", own = true, run = function(ctx, change)
    host.method("StressAreaIn", function() change(ctx) end)
    grd.SetAreaMethods(ctx.g, "StressAreaIn", "")
    ctx.win:deactivate()
    openAndType(ctx)
    ctx.win:activate()
  end},
  {name = "another process, the exit method asleep", outcome = "own", method = true, run = function(ctx, change)
    local asleep = false
    host.method("StressNap", function() asleep = true; host.sleep(4); return true end)
    grd.SetEntryMethods(ctx.g, "", "StressNap")
    host.process("changer", function()
      while not asleep do host.yield(1) end
      change(ctx)
    end)
    openAndType(ctx)
    grd.EndEntry(ctx.g)
  end},
  {name = "another process, the entry method asleep", outcome = "none", method = true, run = function(ctx, change)
    local asleep = false
    host.method("StressNap", function() asleep = true; host.sleep(4) end)
    grd.SetEntryMethods(ctx.g, "StressNap", "")
    host.process("changer", function()
      while not asleep do host.yield(1) end
      change(ctx)
    end)
    openAndType(ctx)
  end},
}

local function closeWindow(ctx)
  ctx.closed = pcall(function() ctx.win:close() end)
end

-- Changes: `keeps` says the change leaves a held entry alone (the host's
-- own record commands; SetRowCount, which does nothing while a method
-- runs); `gone` deletes the entry's own record; `ownOnly` needs the area's
-- process. Moves are drags: while the exit method runs the area refuses the
-- press, and under the sort editor the dialog takes it.
local arrayChanges = {
  {name = "a sort", run = function(ctx) grd.SetSortOrder(ctx.g, -1) end},
  {name = "a column inserted", run = function(ctx) grd.InsertColumnArraysByName(ctx.g, 1, 1, ctx.p .. "E") end},
  {name = "the entry's column deleted", run = function(ctx) grd.DeleteColumns(ctx.g, 2, 1) end},
  {name = "a column before it deleted", run = function(ctx) grd.DeleteColumns(ctx.g, 1, 1) end},
  {name = "the entry's column rebound", run = function(ctx) grd.SetColumnArraysByName(ctx.g, 2, 1, ctx.p .. "E") end},
  {name = "a column moved", notUnderPopup = true, run = function(ctx)
    grd.SetColumnOptions(ctx.g, 0, 0, 0, 0, 0, 1, 0)
    grd.SetSortOptions(ctx.g, 0, 1, 1, "", 0, 0)
    ctx.win:drag(30, HY, 300, HY)
  end},
  {name = "the row count", keepsInMethod = true, run = function(ctx) grd.SetRowCount(ctx.g, 1) end},
  {name = "a row moved", notUnderPopup = true, run = function(ctx)
    grd.SetRowOptions(ctx.g, 0, 0, 4, 1, 1, 0)
    ctx.win:drag(30, ROW(1), 30, ROW(4))
  end},
  {name = "the window closed", close = true, run = closeWindow},
}

local fieldChanges = {
  {name = "a record sort", run = function(ctx) grd.SetSortOrder(ctx.g, -1) end},
  {name = "a field column inserted", run = function(ctx) grd.InsertFieldColumns(ctx.g, ctx.tbl, 1, 1, 3) end},
  {name = "the entry's field column deleted", run = function(ctx) grd.DeleteFieldColumns(ctx.g, 2, 1) end},
  {name = "the records reloaded", run = function(ctx) grd.ReloadRecords(ctx.g, 2) end},
  {name = "the record window set", run = function(ctx) grd.SetRecordWindow(ctx.g, 2, 3) end},
  {name = "the selection changed", keeps = true, run = function(ctx) db.select(ctx.table, "Name", "!=", "n5") end},
  {name = "the record released", keeps = true, run = function(ctx) db.release(ctx.table) end},
  {name = "an earlier record deleted", keeps = true, deletes = "n1", run = function(ctx)
    db.all(ctx.table)
    db.load(ctx.table, 1)
    db.delete(ctx.table)
  end},
  {name = "the entry's record deleted", gone = true, ownOnly = true, run = function(ctx)
    for i, r in ipairs(db.records(ctx.table)) do
      if r.Name == "n2" then
        db.load(ctx.table, i)
        db.delete(ctx.table)
      end
    end
  end},
  {name = "the window closed", close = true, run = closeWindow},
}

local function expected(place, change, mode)
  if change.close then return "any" end
  if change.gone then return "gone" end
  if change.keeps or (change.keepsInMethod and place.method) then return "own" end
  return mode == "field" and place.fieldOutcome or place.outcome
end

local function runRow(place, change, newGrid)
  local ctx = newGrid()
  show(ctx)
  local label = ctx.mode .. ": " .. change.name .. " from " .. place.name
  if os.getenv("GW_TRACE") then io.stderr:write(label, "\n") end
  local ok, err = pcall(place.run, ctx, once(change.run))
  check(ok, label .. ": " .. tostring(err))
  host.on_menu(nil)
  -- Whatever is still open ends; the other processes finish.
  if not ctx.closed then
    grd.SetEntryMethods(ctx.g, "", "")
    grd.EndEntry(ctx.g)
  end
  host.yield(10)
  local after = ctx.state()
  local want = expected(place, change, ctx.mode)
  local own = ctx.own(place.popup)
  local none = ctx.before
  if change.deletes then
    own = own:gsub(change.deletes .. "=%d+/%w+ ", "")
    none = none:gsub(change.deletes .. "=%d+/%w+ ", "")
  end
  if want == "own" then
    eq(after, own, label .. ": the value in its own cell, nothing else changed")
  elseif want == "none" then
    eq(after, none, label .. ": the value nowhere, nothing else changed")
  elseif want == "gone" then
    eq(after, ctx.gone(), label .. ": nothing written, its record gone")
  else
    check(after == own or after == none, label .. ": nothing outside its cell: " .. after)
  end
  if not ctx.closed then pcall(function() ctx.win:close() end) end
  host.on_dialog(nil)
end

-- The declarations method, which runs once per run (here first): it
-- changes the area that is entering field mode in every way it can before
-- the command looks at it; the command then sets its columns on the area as
-- it finds it, and an entry on the result writes into its own record.
do
  local changed = false
  local ctx = fieldGrid(function(c)
    host.method("Compiler_GRD", function()
      changed = true
      grd.SetFieldColumns(c.g, c.tbl, 1, 1, 2)
      grd.SetSortOrder(c.g, 1)
      grd.ReloadRecords(c.g, 2)
      grd.SetRecordWindow(c.g, 1, 3)
      grd.InsertFieldColumns(c.g, c.tbl, 1, 1, 3)
      grd.DeleteFieldColumns(c.g, 1, 1)
      grd.SetRowCount(c.g, 1)
      grd.DeleteColumns(c.g, 1, 1)
      grd.SetColumnArraysByName(c.g, 1, 1, "nothing")
      db.release(c.table)
    end)
  end)
  check(changed, "the declarations method ran")
  eq(ctx.result, 0, "the declarations method: SetFieldColumns applies to the area as it found it")
  show(ctx)
  openAndType(ctx)
  grd.EndEntry(ctx.g)
  eq(ctx.state(), ctx.own(), "the declarations method: an entry writes into its own record")
  ctx.win:close()
end

for _, set in ipairs({{arrayChanges, arrayGrid}, {fieldChanges, fieldGrid}}) do
  local changes, newGrid = set[1], set[2]
  for _, change in ipairs(changes) do
    for _, place in ipairs(places) do
      local applies = not (change.ownOnly and not place.own) and not (change.notUnderPopup and place.popup)
      if applies then runRow(place, change, newGrid) end
    end
  end
end

t.done("entry_stress_test")
