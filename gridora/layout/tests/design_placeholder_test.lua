-- The form editor's placeholder of a grid area, compared with golden PNGs
-- (gridora/layout/testdata). arg[1]: the painting goldens' folder (the
-- layout's are beside it); arg[2]: folder for the snapshots. With
-- GW_UPDATE_GOLDEN=1 the snapshots replace the golden pictures.
local golden, out = arg[1] .. "/../../layout/testdata", arg[2]
local update = os.getenv("GW_UPDATE_GOLDEN") == "1"
plugin("gridora")
local failures = 0
local function check(ok, what)
  if not ok then
    failures = failures + 1
    print("check failed: " .. what)
  end
end

local function compare(win, name)
  local shot = out .. "/" .. name .. ".png"
  win:snapshot(shot)
  local ref = golden .. "/" .. name .. ".png"
  if update then
    local f = assert(io.open(shot, "rb"))
    local data = f:read("a")
    f:close()
    f = assert(io.open(ref, "wb"))
    f:write(data)
    f:close()
    return
  end
  local diff, err = host.png_diff(shot, ref)
  check(diff == 0, name .. ": " .. tostring(err or diff) .. " pixels differ from the golden picture")
end

-- Room for the mock scroll bars (wider than 150, taller than 80), and a
-- 150 x 200 object that has none: the width must exceed 150.
for _, scene in ipairs{{"placeholder_bars", {10, 10, 190, 290}}, {"placeholder_narrow", {10, 10, 210, 160}}} do
  local win = host.window{title = "Editor", design = true, rect = {60, 60, 280, 360}}
  win:area{kind = "grid", name = "Orders", rect = scene[2]}
  win:update()
  compare(win, scene[1])
  win:close()
end

if failures > 0 then error(failures .. " checks failed") end
print("design placeholder test passed")
