-- Row and cell overrides painted over the columns' look, in both looks,
-- compared with golden PNGs.
-- arg[1]: folder of the golden pictures; arg[2]: folder for the snapshots.
-- With GW_UPDATE_GOLDEN=1 the snapshots replace the golden pictures.
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check
local compare = t.golden(golden, out)

local scene = 0
local function grid(modern, overrides)
  scene = scene + 1
  local win = host.window{title = "Scene", rect = {40, 40, 40 + 150, 40 + 300}}
  local g = win:area{kind = "grid", name = "G" .. scene, rect = {10, 10, 140, 290}}
  local p = "a" .. scene
  host.array(p .. "Name", "string", {"Apple", "Pear", "Banana", "Cherry", "Date", "Fig"}, 32)
  host.array(p .. "Qty", "longint", {12, 7, 30, 4, 18, 9})
  host.array(p .. "Note", "string", {"fresh", "ripe", "green", "sour", "dry", "sweet"}, 32)
  grd.SetColumnArraysByName(g, 1, 3, p .. "Name", p .. "Qty", p .. "Note")
  grd.SetColumnHeaders(g, 1, 3, "Name", "Qty", "Note")
  grd.SetColumnWidths(g, 1, 3, 70, 50, 70)
  if modern then
    grd.SetHeaderOptions(g, 0, 0, "", 1, 1)
    grd.SetColumnFooters(g, 1, 3, "6 fruit", "80", "")
    grd.SetColumnBackColors(g, 0, "", 0, "Light Blue", 0, "Light Gray", 0)
  end
  -- Row 2: colours; row 4: bold Courier; cell (2, 3): white on red; cell
  -- (3, 4): italic Times over the row's bold Courier; cell (1, 5): only a
  -- back colour; row 6, the current row, highlighted over its colours.
  if overrides then
    grd.SetRowColors(g, 2, "Dark Blue", 0, "Light Yellow", 0)
    grd.SetRowStyle(g, 4, 1, "Courier")
    grd.SetCellColors(g, 2, 3, 0, 0, 0, "White", 0, "Red", 0)
    grd.SetCellFont(g, 3, 4, 0, 0, 0, 2, "Times")
    grd.SetCellColors(g, 1, 5, 0, 0, 0, "", 0, "", 2)
    grd.SetRowColors(g, 6, "Dark Red", 0, "Pink", 0)
  end
  grd.SetCurrentRow(g, 6)
  win:update()
  return win, g
end

for _, look in ipairs({{"attributes_classic", false}, {"attributes_modern", true}}) do
  local name, modern = look[1], look[2]
  local win, g = grid(modern, true)
  compare(win, name)
  -- Clearing every override gives back the plain grid, pixel for pixel.
  grd.SetRowColors(g, 0, "", -1, "", -1)
  grd.SetRowStyle(g, 0, -1, "-1")
  grd.SetCellColors(g, 1, 1, 3, 6, 0, "", -1, "", -1)
  grd.SetCellFont(g, 1, 1, 3, 6, 0, -1, "-1")
  win:update()
  local cleared = out .. "/" .. name .. "_cleared.png"
  win:snapshot(cleared)
  win:close()
  win = grid(modern, false)
  local plain = out .. "/" .. name .. "_plain.png"
  win:snapshot(plain)
  win:close()
  local diff, err = host.png_diff(cleared, plain)
  check(diff == 0, name .. ": cleared overrides leave " .. tostring(err or diff) .. " pixels changed")
end

-- Bad rows of the row commands, each painted beside the call it amounts to:
-- rows are held within 0..row count, 0 being every row; a style of 256 or
-- more and an unknown font change nothing.
local function painted(name, apply)
  local win, g = grid(false, false)
  apply(g)
  win:update()
  local shot = out .. "/" .. name .. ".png"
  win:snapshot(shot)
  win:close()
  return shot
end
local same = {
  {"row past the end", function(g) grd.SetRowStyle(g, 99, 1, "Courier") end,
   function(g) grd.SetRowStyle(g, 6, 1, "Courier") end},
  {"negative row", function(g) grd.SetRowColors(g, -3, "", 4, "Yellow", 0) end,
   function(g) grd.SetRowColors(g, 0, "", 4, "Yellow", 0) end},
  {"style 300, unknown font", function(g) grd.SetRowStyle(g, 2, 300, "No Such Font") end, function() end},
  {"colour (\"\", 0), unknown name", function(g) grd.SetRowColors(g, 2, "", 0, "Not A Colour", 0) end,
   function() end},
}
for k, c in ipairs(same) do
  local got = painted("rows_bad" .. k, c[2])
  local want = painted("rows_good" .. k, c[3])
  local diff, err = host.png_diff(got, want)
  check(diff == 0, c[1] .. ": " .. tostring(err or diff) .. " pixels differ")
end
-- And a change that must show, so that the comparisons above can fail.
local plain = painted("rows_plain", function() end)
local styled = painted("rows_styled", function(g) grd.SetRowStyle(g, 6, 1, "Courier") end)
check(host.png_diff(plain, styled) ~= 0, "a row style changes the picture")

t.done("attributes paint")
