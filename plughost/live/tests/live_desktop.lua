-- One grid in a live window, for live_desktop_test.py's real mouse, wheel,
-- keys and clipboard: plughost --show run live_desktop.lua OUTDIR
-- "Live desktop" (340 x 220) holds grid Items at (10, 10)-(210, 310):
-- Name (x 10..160, a text column; a double click edits it) and Qty
-- (160..260, its right 20 pixels pop up the list 5, 10, 25, 50), 2,000
-- rows 15 pixels high from y 28, the vertical scroll bar at x 294..310 (its
-- down arrow at y 178..194).
-- Several rows can be selected (so the page keys scroll).
-- The script writes OUTDIR/state (replaced whole) as it changes: the scroll
-- position, the first rows' names (hex of their Mac Roman bytes), the first
-- row's Qty, the area's last event, the beeps and the entry cell.
local out = assert(arg[1], "usage: live_desktop.lua OUTDIR")
local grd = plugin("gridora")

local names, qty = {}, {}
for i = 1, 2000 do
  names[i] = string.format("Row %04d", i)
  qty[i] = 10
end
names[1] = "Caf\x8E"  -- Café: copied to the desktop as UTF-8
local name = host.array("aName", "text", names)
local qtys = host.array("aQty", "longint", qty)
host.array("aQtyList", "longint", {5, 10, 25, 50})

local win = host.window{title = "Live desktop", rect = {40, 40, 260, 380}}
local g = win:area{kind = "grid", name = "Items", rect = {10, 10, 210, 310}}
grd.SetColumnArraysByName(g, 1, 2, "aName", "aQty")
grd.SetColumnWidths(g, 1, 2, 150, 100)
grd.SetColumnHeaders(g, 1, 2, "Name", "Qty")
grd.SetRowOptions(g, 1, 0, 0, 0, 0, 0)
grd.SetEntryOptions(g, 3, 0, 0, 0, 0, ".", 0)
grd.SetCellEnterability(g, 1, 1, 0, 0)
grd.SetCellEnterability(g, 2, 2, host.ref("aQtyList"), 0)
win:update()

local open = true
assert(host.show(win, function() open = false end), "the window was not shown")

local function hex(s)
  return s == "" and "-" or (s:gsub(".", function(c) return string.format("%02X", c:byte()) end))
end

local function state()
  local row, column = grd.GetScrollPosition(g)
  local lines = {
    "position=" .. row,
    "column=" .. column,
    "names=" .. hex(name[1]) .. "," .. hex(name[2]) .. "," .. hex(name[3]),
    "qty=" .. qtys[1],
    "event=" .. (win:last_event(g) or 0),
    "beeps=" .. host.beeps(),
    "entry=" .. table.concat({grd.GetEntryCell(g)}, ","),
    "keys=" .. win:received().keys,
  }
  return table.concat(lines, "\n") .. "\n"
end

-- Another process writes the state, so that it goes on while the window's
-- process tracks the mouse; this one serves the window.
host.process("state", function()
  local last
  while open do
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
