-- The live demo: grids in a real window, driven by the mouse and keyboard.
-- Run: ./dev demo            (with a display; ./dev demo --png writes pictures)
--  or: build/bin/plughost --show [--scale 2] run examples/live_demo.lua
-- Close the window to end.
local grd = plugin("gridora")

-- The products: 2,000 rows in host arrays.
local adjectives = {"Red", "Blue", "Small", "Large", "Classic", "Smart", "Quiet", "Rapid"}
local nouns = {"Lamp", "Chair", "Kettle", "Desk", "Clock", "Fan", "Mug", "Shelf", "Radio", "Bag"}
local rows = 2000
local names, prices, qty, dates, stock = {}, {}, {}, {}, {}
local seed = 12345
local function rnd(n)
  seed = (seed * 1103515245 + 12345) % 2147483648
  return (seed // 65536) % n
end
for i = 1, rows do
  names[i] = adjectives[rnd(#adjectives) + 1] .. " " .. nouns[rnd(#nouns) + 1]
  prices[i] = (rnd(20000) + 99) / 100
  qty[i] = rnd(500)
  dates[i] = {day = rnd(28) + 1, month = rnd(12) + 1, year = 2015 + rnd(10)}
  stock[i] = rnd(3) > 0
end
host.array("aPName", "text", names)
host.array("aPPrice", "real", prices)
host.array("aPQty", "integer", qty)
host.array("aPDate", "date", dates)
host.array("aPStock", "boolean", stock)
host.array("aPQtyChoices", "integer", {0, 10, 25, 50, 100, 250, 500})

local W, H = 960, 560
local win = host.window{title = "plughost live demo", rect = {40, 40, 40 + H, 40 + W}}

-- Each grid is set up by one function, so that field mode, entry, sorting
-- by clicks and drag between the grids join here as they land.
local function products(g)
  grd.SetColumnArraysByName(g, 1, 5, "aPName", "aPPrice", "aPQty", "aPDate", "aPStock")
  grd.SetColumnHeaders(g, 1, 5, "Product", "Price", "Qty", "Added", "Stock")
  grd.SetColumnFooters(g, 1, 5, rows .. " products", "", "", "", "")
  grd.SetColumnFormat(g, 2, "$###,##0.00", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 4, "7-", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 5, "In stock;Sold out", 2, 2, 0, 0)
  grd.SetColumnWidths(g, 1, 5, 130, 80, 50, 90, 80)
  grd.SetHeaderOptions(g, 0, 1, "", 1, 0)
  grd.SetLockedColumns(g, 1)
  grd.SetColumnBackColors(g, 1, "Light Gray", 0, "Light Yellow", 0, "Light Gray", 0)
  grd.SetDividers(g, "Dotted", "Gray", 0, "Light Gray", "Light Blue", 0)
  -- Ctrl-click on a header: the sort editor.
  grd.SetSortOptions(g, 0, 1, 1, "", 1, 1)
  -- Pop-ups at the right end of the cells: a list for Qty, the calendar
  -- for Added.
  grd.SetCellEnterability(g, 3, 2, host.ref("aPQtyChoices"), 0)
  grd.SetCellEnterability(g, 4, 2, 0, 0)
  -- Rows dragged out go to the other grid.
  grd.SetSourceDragCodes(g, 1, "product")
end

local function modern(g)
  grd.SetColumnArraysByName(g, 1, 4, "aPName", "aPPrice", "aPStock", "aPDate")
  grd.SetColumnHeaders(g, 1, 4, "Product", "Price", "Stock", "Added")
  grd.SetColumnFormat(g, 2, "###,##0.00", 0, 0, 0, 0)
  grd.SetColumnWidths(g, 1, 4, 130, 80, 80, 90)
  grd.SetHeaderOptions(g, 0, 0, "", 0, 1)
  grd.SetSortOptions(g, 0, 1, 0, "", 1, 1)
  grd.SetRowOptions(g, 1, 0, 0, 0, 1, 0)
  grd.SetDestinationDragCodes(g, 1, "product")
end

local grids = {
  {name = "Products", rect = {34, 10, H - 10, 470}, setup = products, sort = {1, -2}},
  {name = "Modern", rect = {34, 490, H - 10, W - 10}, setup = modern, sort = {-2}},
}
for _, spec in ipairs(grids) do
  spec.ref = win:area{kind = "grid", name = spec.name, rect = spec.rect}
  spec.setup(spec.ref)
end

-- The help line, and a status line that follows what the grids report.
local help = "Ctrl-click a header: sort editor; right end of Qty or Added cells: pop-ups; " ..
             "drag rows to the right grid; close to end."
local function status(text)
  win:rect({0, 0, 30, W}, "erase")
  win:text(10, 14, help, {font = "Geneva", size = 10, style = 1})
  win:text(10, 27, text, {font = "Geneva", size = 10, color = {80, 80, 80}})
end
status("")
win:update()
-- Sorted once the grids have laid themselves out.
for _, spec in ipairs(grids) do grd.SetSortOrder(spec.ref, table.unpack(spec.sort)) end
win:update()

local open = true
if not host.show(win, function() open = false end) then
  print("no display: run ./dev demo --png for pictures")
  return
end

-- A host process beside the live loop: it shows the input the grids got.
host.process("status", function()
  local last
  while open do
    local r = win:received()
    local event = win:last_event()
    local text = ("clicks %d, keys %d%s"):format(r.mouse_downs, r.keys,
                                                  event and (", last grid event " .. event) or "")
    if text ~= last then
      status(text)
      last = text
    end
    host.sleep(10)
  end
end)
