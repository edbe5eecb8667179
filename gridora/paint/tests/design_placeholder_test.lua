-- The form editor's placeholder of a grid area, compared with golden PNGs
-- (gridora/paint/testdata). arg[1]: folder of the golden pictures; arg[2]:
-- folder for the snapshots. With
-- GW_UPDATE_GOLDEN=1 the snapshots replace the golden pictures.
local golden, out = arg[1], arg[2]
plugin("gridora")
local t = require("gwtest")
local check = t.check
local compare = t.golden(golden, out)

-- Room for the mock scroll bars (wider than 150, taller than 80), and a
-- 150 x 200 object that has none: the width must exceed 150.
-- A drop area's placeholder is a frame with its name.
for _, scene in ipairs{{"placeholder_bars", {10, 10, 190, 290}}, {"placeholder_narrow", {10, 10, 210, 160}},
                       {"placeholder_drop", {20, 30, 90, 200}, "drop"}} do
  local win = host.window{title = "Editor", design = true, rect = {60, 60, 280, 360}}
  win:area{kind = scene[3] or "grid", name = "Orders", rect = scene[2]}
  win:update()
  compare(win, scene[1])
  win:close()
end

t.done("design placeholder")
