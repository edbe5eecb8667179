-- Two grids in live windows, for live_input_test.py's real mouse and keys:
-- plughost --show run live_input.lua OUTDIR
-- "Live input" (360 x 130) holds grid Items at (10, 10): Name (x 10..160)
-- and Qty (160..260), rows 15 pixels high from y 28; Qty's cells pop up
-- the list 5, 10, 25, 50 (kept within the window); a command-click on the header opens the sort
-- editor; rows dragged out offer "rows". "Live target" (300 x 200) is
-- filled by grid Target (rows from y 18), which takes "rows" and follows its
-- window (grow box in its bottom-right corner).
-- The script writes OUTDIR/state (replaced whole) as it changes: the arrays,
-- the sort order, the areas' last events, the drop Target took, the
-- windows' sizes and, while a dialog is up, where its items are.
local out = assert(arg[1], "usage: live_input.lua OUTDIR")
local grd = plugin("gridora")

local names = host.array("aName", "string", {"pear", "apple", "fig", "kiwi"}, 16)
local qty = host.array("aQty", "longint", {10, 20, 30, 40})
host.array("aQtyList", "longint", {5, 10, 25, 50})
host.array("aOther", "string", {"c1", "c2", "c3"}, 16)

local win = host.window{title = "Live input", rect = {40, 40, 170, 400}}
local g = win:area{kind = "grid", name = "Items", rect = {10, 10, 110, 310}}
grd.SetColumnArraysByName(g, 1, 2, "aName", "aQty")
grd.SetColumnWidths(g, 1, 2, 150, 100)
grd.SetColumnHeaders(g, 1, 2, "Name", "Qty")
grd.SetSortOptions(g, 0, 1, 1, "", 0, 0)
grd.SetCellEnterability(g, 2, 2, host.ref("aQtyList"), 0)
grd.SetSourceDragCodes(g, 1, "rows")

local win2 = host.window{title = "Live target", rect = {40, 460, 240, 760}}
local c = win2:area{kind = "grid", name = "Target", rect = {0, 0, 200, 300}}
grd.SetColumnArraysByName(c, 1, 1, "aOther")
grd.SetDestinationDragCodes(c, 1, "rows")
grd.SetResizable(c, 1, 150, 120, 400, 400)
for _, w in ipairs{win2, win} do w:update() end

local open = 2
for _, w in ipairs{win, win2} do
  assert(host.show(w, function() open = open - 1 end), "the window was not shown")
end

local function state()
  local keys = {grd.GetSortOrder(g)}
  local lines = {
    "names=" .. table.concat(names:values(), ","),
    "qty=" .. table.concat(qty:values(), ","),
    "order=" .. (keys[1] or 0),
    "event=" .. (win:last_event(g) or 0),
    "target_event=" .. (win2:last_event(c) or 0),
    "drop=" .. table.concat({grd.GetDropKind(c), grd.GetDropRow(c), grd.GetDragSourceRow(g)}, ","),
    "size2=" .. table.concat({win2:size()}, ","),
    "downs=" .. win:received().mouse_downs,
  }
  local dlg = host.dialog()
  if dlg then
    local items = dlg:items()
    local ok, list = items[1].rect, items[4]
    lines[#lines + 1] = "dialog_ok=" .. table.concat(ok, ",")
    lines[#lines + 1] = "dialog_columns=" .. table.concat(list.rect, ",")
    lines[#lines + 1] = "dialog_keys=" .. #items[5].rows
  end
  return table.concat(lines, "\n") .. "\n"
end

-- Another process writes the state, so that it goes on while the windows'
-- process waits in a dialog or a pop-up; this one serves the windows.
host.process("state", function()
  local last
  while open > 0 do
    local s = state()
    if s ~= last then
      local f = assert(io.open(out .. "/state.tmp", "w"))
      f:write(s)
      f:close()
      assert(os.rename(out .. "/state.tmp", out .. "/state"))
      last = s
    end
    host.sleep(3)
  end
end)
