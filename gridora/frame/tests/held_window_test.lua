-- A window closed while a grid command runs one of the database's methods:
-- the cell entry method (GotoCell), the cell exit method (EndEntry) and the
-- declarations method (SetFieldColumns). The window and its areas stay
-- alive until the command returns: a close from inside the method is
-- refused with an error, a close from another process while the method
-- waits takes place once the command has returned. Either way the command
-- ends cleanly.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq

-- What the methods do: set per case.
local act = function() end
host.method("OnEnter", function() act() end)
host.method("OnLeave", function()
  act()
  return true
end)
host.method("Compiler_GRD", function() act() end)

local heldTable = db.table("Held", {{"Name", "alpha", 12}, {"Code", "longint"}})
for i = 1, 5 do db.insert("Held", {Name = "n" .. i, Code = i}) end
db.all("Held")
host.array("heldNames", "string", {"a", "b", "c"}, 8)

local count = 0
local function newForm()
  count = count + 1
  local win = host.window{title = "Held " .. count, rect = {40, 40, 200, 300}}
  local g = win:area{kind = "grid", name = "G", rect = {10, 10, 150, 250}}
  win:update()
  win:activate()
  return win, g
end

-- Each command with the method it runs; `setup` makes the area ready, and
-- returns what must hold afterwards when the window stays open.
local commands = {
  {"GotoCell", function(g)
     grd.SetColumnArraysByName(g, 1, 1, "heldNames")
     grd.SetCellEnterability(g, 0, 1, 0, 0)
     grd.SetEntryMethods(g, "OnEnter", "")
   end, function(g) grd.GotoCell(g, 1, 2) end,
   function(g) eq(select(2, grd.GetEntryCell(g)), 2, "GotoCell: the entry opened after the refused close") end},
  {"EndEntry", function(g)
     grd.SetColumnArraysByName(g, 1, 1, "heldNames")
     grd.SetCellEnterability(g, 0, 1, 0, 0)
     grd.GotoCell(g, 1, 1)
     grd.SetEntryMethods(g, "", "OnLeave")
   end, function(g) grd.EndEntry(g) end,
   function(g) eq(select(2, grd.GetEntryCell(g)), 0, "EndEntry: the entry closed after the refused close") end},
  {"SetFieldColumns", function() end, function(g)
     eq(grd.SetFieldColumns(g, heldTable, 1, 2, 1, 2), 0,
        "SetFieldColumns: the columns are set")
   end, function() end},
}

-- Only the first field column of the run runs the declarations method:
-- that case comes once, with the close from another process.
for _, closer in ipairs{"inside", "process"} do
  for _, c in ipairs(commands) do
    local name, setup, run, after = c[1], c[2], c[3], c[4]
    if name == "SetFieldColumns" and closer == "inside" then goto continue end
    do
      local win, g = newForm()
      setup(g)
      local what = name .. " (" .. closer .. ")"
      local ran, refused, waiting, closed, destroysWhileHeld = false, nil, false, false, nil
      if closer == "inside" then
        act = function()
          ran = true
          local ok, err = pcall(win.close, win)
          refused = not ok and tostring(err)
        end
      else
        act = function()
          ran = true
          waiting = true
          while not closed do host.yield() end
          destroysWhileHeld = win:received().destroys
        end
        host.process("closer", function()
          while not waiting do host.yield() end
          win:close()
          closed = true
        end)
      end
      run(g)
      act = function() end
      check(ran, what .. ": the method ran")
      if closer == "inside" then
        check(refused and refused:find("in use", 1, true), what .. ": the close is refused, got " .. tostring(refused))
        eq(win:received().destroys, 0, what .. ": the area lives on")
        after(g)
        win:update()
        win:close()
      else
        check(closed, what .. ": the other process closed the window")
        eq(destroysWhileHeld, 0, what .. ": the area lived while the command ran")
        eq(win:received().destroys, 1, what .. ": the area went when the command returned")
        check(not pcall(win.size, win), what .. ": the window is closed to scripts")
      end
    end
    ::continue::
  end
end

t.done("held_window")
