-- The form editor's placeholder of a grid area, compared with golden PNGs
-- (gridora/layout/testdata). arg[1]: the painting goldens' folder (the
-- layout's are beside it); arg[2]: folder for the snapshots. With
-- GW_UPDATE_GOLDEN=1 the snapshots replace the golden pictures.
local golden, out = arg[1] .. "/../../layout/testdata", arg[2]
plugin("gridora")
local t = require("gwtest")
local check = t.check
local compare = t.golden(golden, out)

-- Room for the mock scroll bars (wider than 150, taller than 80), a 150 x 200
-- object that has none (the width must exceed 150), and a 151 x 80 one that
-- has none either (nor must the height be 80), beside a drop area: its
-- rectangle framed, its name at the top left.
local scenes = {
  {"placeholder_bars", {{"grid", "Orders", {10, 10, 190, 290}}}},
  {"placeholder_narrow", {{"grid", "Orders", {10, 10, 210, 160}}}},
  {"placeholder_drop", {{"grid", "Orders", {10, 10, 90, 161}}, {"drop", "Basket", {110, 10, 170, 200}}}},
}
for _, scene in ipairs(scenes) do
  local win = host.window{title = "Editor", design = true, rect = {60, 60, 280, 360}}
  for _, a in ipairs(scene[2]) do win:area{kind = a[1], name = a[2], rect = a[3]} end
  win:update()
  compare(win, scene[1])
  win:close()
end

t.done("design placeholder")
