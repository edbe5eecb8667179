-- The live demo: two grids in a real window, driven by the mouse and keyboard.
-- Run: ./dev demo            (with a display; ./dev demo --png writes pictures)
--  or: build/bin/plughost --show [--scale 2] run examples/live_demo.lua
-- Close the window to end.
--
-- Left, "Products": 2,000 products in host arrays of their own. Double-click
-- a Product or Code cell to edit it in place (Code takes digits only); the
-- right end of a Qty cell pops up a list, of an Added cell the calendar (a
-- quick click leaves them open until the next click). A header click sorts,
-- Ctrl-click opens the sort editor. Right, "Basket": arrays of its own; rows
-- dragged onto it from Products are added there by this script, which
-- handles the drop event in Lua (GridEvent below). Both scroll with the
-- wheel, Page Up/Down, Home/End; Ctrl+A, C, X, V, Z are the Edit menu, and
-- copied rows go to the desktop's clipboard.
local grd = plugin("gridora")

-- The products: 2,000 rows.
local adjectives = {"Red", "Blue", "Small", "Large", "Classic", "Smart", "Quiet", "Rapid"}
local nouns = {"Lamp", "Chair", "Kettle", "Desk", "Clock", "Fan", "Mug", "Shelf", "Radio", "Bag"}
local rows = 2000
local names, codes, prices, qty, dates, stock = {}, {}, {}, {}, {}, {}
local seed = 12345
local function rnd(n)
  seed = (seed * 1103515245 + 12345) % 2147483648
  return (seed // 65536) % n
end
for i = 1, rows do
  names[i] = adjectives[rnd(#adjectives) + 1] .. " " .. nouns[rnd(#nouns) + 1]
  codes[i] = tostring(100000 + rnd(900000))
  prices[i] = (rnd(20000) + 99) / 100
  qty[i] = rnd(500)
  dates[i] = {day = rnd(28) + 1, month = rnd(12) + 1, year = 2015 + rnd(10)}
  stock[i] = rnd(3) > 0
end
local P = {
  name = host.array("aPName", "text", names),
  code = host.array("aPCode", "string", codes, 16),
  price = host.array("aPPrice", "real", prices),
  qty = host.array("aPQty", "integer", qty),
  date = host.array("aPDate", "date", dates),
  stock = host.array("aPStock", "boolean", stock),
}
host.array("aPQtyChoices", "integer", {0, 10, 25, 50, 100, 250, 500})

-- The basket: its own arrays, a few rows to begin with.
local B = {
  name = host.array("aBName", "text", {}),
  price = host.array("aBPrice", "real", {}),
  qty = host.array("aBQty", "integer", {}),
  date = host.array("aBDate", "date", {}),
}

local W, H = 960, 560
local win = host.window{title = "plughost live demo", rect = {40, 40, 40 + H, 40 + W}}

local function products(g)
  grd.SetColumnArraysByName(g, 1, 6, "aPName", "aPCode", "aPPrice", "aPQty", "aPDate", "aPStock")
  grd.SetColumnHeaders(g, 1, 6, "Product", "Code", "Price", "Qty", "Added", "Stock")
  grd.SetColumnFooters(g, 1, 6, rows .. " products", "", "", "", "", "")
  grd.SetColumnFormat(g, 2, "##-####", 2, 2, 0, 0)
  grd.SetColumnFormat(g, 3, "$###,##0.00", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 5, "7-", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 6, "In stock;Sold out", 2, 2, 0, 0)
  grd.SetColumnWidths(g, 1, 6, 120, 70, 70, 50, 90, 70)
  grd.SetHeaderOptions(g, 0, 1, "", 1, 0)
  grd.SetLockedColumns(g, 1)
  grd.SetColumnBackColors(g, 1, "Light Gray", 0, "Light Yellow", 0, "Light Gray", 0)
  grd.SetDividers(g, "Dotted", "Gray", 0, "Light Gray", "Light Blue", 0)
  -- A header click sorts; Ctrl-click opens the sort editor.
  grd.SetSortOptions(g, 0, 1, 1, "", 1, 1)
  -- In-place editing: Product and Code by a double click (Code: digits
  -- only); pop-ups at the right end of Qty (a list) and Added (the calendar).
  grd.SetEntryOptions(g, 3, 0, 0, 1, 0, ".", 0)
  grd.SetCellEnterability(g, 1, 1, 0, 0)
  grd.SetCellEnterability(g, 2, 1, 0, 0)
  grd.SetEntryFilter(g, 2, "9")
  grd.SetCellEnterability(g, 4, 2, host.ref("aPQtyChoices"), 0)
  grd.SetCellEnterability(g, 5, 2, 0, 0)
  -- Rows dragged out offer "product".
  grd.SetSourceDragCodes(g, 1, "product")
end

local function basket(g)
  grd.SetColumnArraysByName(g, 1, 4, "aBName", "aBPrice", "aBQty", "aBDate")
  grd.SetColumnHeaders(g, 1, 4, "Product", "Price", "Qty", "Added")
  grd.SetColumnFormat(g, 2, "###,##0.00", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 4, "7-", 0, 0, 0, 0)
  grd.SetColumnWidths(g, 1, 4, 130, 80, 50, 90)
  grd.SetHeaderOptions(g, 0, 0, "", 0, 1)
  grd.SetSortOptions(g, 0, 1, 1, "", 1, 1)
  grd.SetRowOptions(g, 1, 0, 0, 0, 1, 0)
  grd.SetDestinationDragCodes(g, 1, "product")
end

local left = win:area{kind = "grid", name = "Products", rect = {34, 10, H - 10, 470}, on_event = "GridEvent"}
products(left)
local right = win:area{kind = "grid", name = "Basket", rect = {34, 490, H - 10, W - 10}, on_event = "GridEvent"}
basket(right)

-- The help line, and a status line with the last event and the current cell.
local help = "Double-click Product/Code: edit; right end of Qty/Added: pop-ups; header: sort (Ctrl: editor); " ..
             "drag rows to the basket"
local function status(text)
  win:rect({0, 0, 30, W}, "erase")
  win:text(10, 14, help, {font = "Geneva", size = 10, style = 1})
  win:text(10, 27, text, {font = "Geneva", size = 10, color = {80, 80, 80}})
end

local eventNames = {
  [1] = "click", [2] = "double click", [-1] = "sorted by a header", [-2] = "all selected",
  [-3] = "column resized", [-4] = "columns locked", [-5] = "rows dropped", [-6] = "sorted by the editor",
  [-7] = "column moved", [-8] = "cell moved", [-9] = "window size asked",
}
local lastEvent = "none yet"

-- Where the grid with the focus is: the open entry, else the current row
-- and the clicked column.
local function currentCell()
  for _, shown in ipairs{{left, "Products"}, {right, "Basket"}} do
    local column, row = grd.GetEntryCell(shown[1])
    if column > 0 then return ("%s column %d, row %d (editing)"):format(shown[2], column, row) end
  end
  local row = grd.GetCurrentRow(left)
  if row > 0 then return ("Products row %d, column %d"):format(row, grd.GetClickedColumn(left)) end
  return "none"
end

local function showStatus()
  status(("last event: %s   current cell: %s   basket: %d rows"):format(lastEvent, currentCell(), #B.name))
end

-- A product dropped on the basket: the row the drag took from Products goes
-- into the basket's arrays at the row it was dropped on, then the basket is
-- told its new row count.
local function addToBasket()
  local from, at = grd.GetDragSourceRow(left), grd.GetDropRow(right)
  if from < 1 or from > #P.name then return end
  local n = #B.name + 1
  at = math.max(1, math.min(at, n))
  for _, key in ipairs{"name", "price", "qty", "date"} do
    local a = B[key]
    a:resize(n)
    for i = n, at + 1, -1 do a[i] = a[i - 1] end
    a[at] = P[key][from]
  end
  grd.SetRowCount(right, n)
end

-- Every event a grid reports comes here (the areas' on_event method).
host.method("GridEvent", function(area, event)
  if area == "Basket" and event == -5 then addToBasket() end
  lastEvent = ("%s: %s (%d)"):format(area, eventNames[event] or "event", event)
  showStatus()
end)

showStatus()
win:update()
-- Sorted once the grids have laid themselves out.
grd.SetSortOrder(left, 1, -3)
win:update()

local open = true
if not host.show(win, function() open = false end) then
  print("no display: run ./dev demo --png for pictures")
  -- What a script that runs the demo without a display drives.
  return {window = win, products = left, basket = right, P = P, B = B}
end

-- A host process beside the live loop keeps the status line up to date as
-- the current cell changes.
host.process("status", function()
  local last
  while open do
    local text = currentCell()
    if text ~= last then
      showStatus()
      last = text
    end
    host.sleep(10)
  end
end)
