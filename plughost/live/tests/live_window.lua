-- A grid in a live window, driven from outside by live_window_test.py:
-- plughost --show run live_window.lua OUTDIR
-- The script writes what it sees into OUTDIR (each file replaced whole):
--   shot.png   win:snapshot once the window is on screen, then "ready"
--   state      what the areas were sent (win:received()), refreshed often
--   closed     written by the on-close function: the destroy events counted
local out = assert(arg[1], "usage: live_window.lua OUTDIR")
local grd = plugin("gridora")

local function write(name, text)
  local f = assert(io.open(out .. "/" .. name .. ".tmp", "w"))
  f:write(text)
  f:close()
  assert(os.rename(out .. "/" .. name .. ".tmp", out .. "/" .. name))
end

local names, qty = {}, {}
for i = 1, 40 do
  names[i] = ("Item %02d"):format(i)
  qty[i] = i * 7
end
host.array("aName", "text", names)
host.array("aQty", "longint", qty)

local win = host.window{title = "Live grid", rect = {50, 60, 290, 460}}
local g = win:area{kind = "grid", name = "Items", rect = {10, 10, 230, 390}}
grd.SetColumnArraysByName(g, 1, 2, "aName", "aQty")
grd.SetColumnHeaders(g, 1, 2, "Name", "Qty")
grd.SetColumnWidths(g, 1, 2, 200, 100)
win:update()

local closed = false
assert(host.show(win, function()
  write("closed", ("destroys=%d\n"):format(win:received().destroys))
  closed = true
end), "the window was not shown")

local function state()
  local r = win:received()
  local click = r.last_click or {-1, -1}
  return ("grid=%d\nmouse_downs=%d\nlast_click=%d,%d\nlast_click_area=%d\nkeys=%d\nlast_key=%d\n"):format(
      g, r.mouse_downs, click[1], click[2], r.last_click_area or 0, r.keys, r.last_key or 0)
end

-- Let the live loop draw and upload the window once, then take the picture
-- the screen must match.
host.sleep(30)
win:snapshot(out .. "/shot.png")
write("ready", "1\n")
local last
while not closed do
  local s = state()
  if s ~= last then
    write("state", s)
    last = s
  end
  host.sleep(3)
end
