-- Scripts draw into a window and snapshot it: the picture must match the
-- golden one pixel for pixel (GW_UPDATE_GOLDEN=1 writes a missing golden).
local here = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local golden = here .. "/testdata/drawing.png"

local win = host.window{title = "Drawing", rect = {40, 40, 160, 280}}
win:rect({0, 0, 120, 240}, "erase")
win:rect({10, 10, 50, 110}, "paint", {color = {200, 40, 40}})
win:rect({10, 120, 50, 230}, "frame", {pen = 3})
win:oval({60, 10, 110, 110}, "paint", {color = {40, 80, 200}})
win:line(120, 60, 230, 110, {pen = 2, color = {0, 120, 0}})
win:text(125, 80, "Grid \x8E", {font = "geneva", size = 12, style = 1})
win:textbox({88, 120, 118, 236}, "right-justified words wrap here", {font = "geneva", size = 10, just = -1})
win:rect({20, 20, 40, 100}, "invert")

-- Bad input is refused with a message naming the call.
local ok, err = pcall(win.rect, win, {0, 0, 10, 10}, "smear")
assert(not ok and tostring(err):find("win:rect", 1, true), err)
ok, err = pcall(win.text, win, 0, 0, "x", {font = "no such font"})
assert(not ok and tostring(err):find("no such font", 1, true), err)
-- Rectangles outside the window or inverted are simply clipped or empty.
win:rect({-32768, -32768, 32767, 32767}, "frame")
win:rect({50, 50, 10, 10}, "paint")

local out = os.tmpname() .. ".png"
win:snapshot(out)
local f = io.open(golden, "rb")
if not f and os.getenv("GW_UPDATE_GOLDEN") == "1" then
  win:snapshot(golden)
  print("wrote " .. golden)
else
  assert(f, "missing golden " .. golden)
  f:close()
  local diff = host.png_diff(out, golden)
  assert(diff == 0, "pixels differ from the golden: " .. tostring(diff) .. " (see " .. out .. ")")
end
os.remove(out)
win:close()
print("drawing: ok")
