-- A first tour of the host and the network plug-in.
-- Run: ./dev demo
print("plug-ins loaded: " .. (#plugins() > 0 and table.concat(plugins(), ", ") or "none"))

-- Host variables and arrays, as the plug-ins see them.
host.set("vCount", 3)
local codes = host.array("aCodes", "longint", {10, 20, 30})
print(("vCount = %d, aCodes = {%s}"):format(host.get("vCount"), table.concat(codes:values(), ", ")))

-- The embedded database.
db.table("Person", {{"Name", "alpha", 40}, {"Age", "integer"}})
db.insert("Person", {Name = "Ann", Age = 41})
db.insert("Person", {Name = "Bob", Age = 29})
print(("%d of 2 people are over 30"):format(db.select("Person", "Age", ">", 30)))

-- The network plug-in's codecs and timer (a plug-in that failed to load
-- stops the demo here with the reason).
local net = plugin("WST")
local encoded = net.Base64Encode("Hello from plughost", 0)
print("Base64Encode: " .. encoded)
print("Base64Decode: " .. net.Base64Decode(encoded))
local start = net.TimerNow()
host.sleep(6)
print(("TimerElapsed after 6 ticks: %d"):format(net.TimerElapsed(start)))

-- A grid area over host arrays: a product list of 2,000 rows, configured,
-- styled, sorted and scrolled from code, with snapshots written as PNG.
local grd = plugin("gridora")
local outDir = os.getenv("GW_DEMO_OUT") or "build/demo"
os.execute("mkdir -p '" .. outDir .. "'")

-- Small pictures: a coloured tile with a white disc.
local function tile(r, g, b)
  local w, h = 24, 16
  local body = string.pack(">I2I2I2", 0x0011, 0x02FF, 0x0C00) .. string.rep("\0", 24) ..
      string.pack(">I2I2I2I2", 0x001A, r, g, b) .. string.pack(">I2i2i2i2i2", 0x0031, 0, 0, h, w) ..
      string.pack(">I2I2I2I2", 0x001A, 0xFFFF, 0xFFFF, 0xFFFF) ..
      string.pack(">I2i2i2i2i2", 0x0051, 3, 7, 13, 17) .. string.pack(">I2", 0x00FF)
  return string.pack("<I2i2i2i2i2", 10 + #body, 0, 0, h, w) .. body
end
local tiles = {tile(0xDD00, 0x0800, 0x0600), tile(0, 0x6400, 0x1100), tile(0, 0, 0xD400), tile(0xFC00, 0xA000, 0)}

local adjectives = {"Red", "Blue", "Small", "Large", "Classic", "Smart", "Quiet", "Rapid"}
local nouns = {"Lamp", "Chair", "Kettle", "Desk", "Clock", "Fan", "Mug", "Shelf", "Radio", "Bag"}
local rows = 2000
local names, prices, qty, dates, times, stock, pics, codes = {}, {}, {}, {}, {}, {}, {}, {}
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
  times[i] = rnd(8) == 0 and 0 or (8 * 3600 + rnd(10 * 3600))
  stock[i] = rnd(3) > 0
  pics[i] = tiles[rnd(#tiles) + 1]
  codes[i] = tostring(100000 + rnd(900000))
end
host.array("aPName", "text", names)
host.array("aPPrice", "real", prices)
host.array("aPQty", "integer", qty)
host.array("aPDate", "date", dates)
host.array("aPTime", "longint", times)
host.array("aPStock", "boolean", stock)
host.array("aPPict", "picture", pics)
host.array("aPCode", "string", codes, 16)

local win = host.window{title = "Products", rect = {40, 40, 440, 640}}
local g = win:area{kind = "grid", name = "Products", rect = {10, 10, 390, 590}}
print("SetColumnArraysByName: " .. grd.SetColumnArraysByName(g, 1, 8, "aPName", "aPCode", "aPPrice", "aPQty",
                                                             "aPDate", "aPTime", "aPStock", "aPPict"))
grd.SetColumnHeaders(g, 1, 8, "Product", "Code", "Price", "Qty", "Added", "Time", "Stock", "Picture")
grd.SetColumnFooters(g, 1, 8, rows .. " products", "", "", "", "", "", "", "")
grd.SetColumnFormat(g, 2, "##-####", 2, 2, 0, 0)
grd.SetColumnFormat(g, 3, "$###,##0.00", 0, 0, 0, 0)
grd.SetColumnFormat(g, 5, "7-", 0, 0, 0, 0)
grd.SetColumnFormat(g, 6, "&/2-", 0, 0, 0, 0)
grd.SetColumnFormat(g, 7, "In stock;Sold out", 2, 2, 0, 0)
grd.SetColumnFormat(g, 8, "3", 0, 0, 0, 0)
grd.SetColumnWidths(g, 1, 8, 130, 80, 90, 60, 100, 70, 90, 60)
grd.SetHeaderOptions(g, 0, 1, "", 1, 0)
grd.SetLockedColumns(g, 1)
grd.SetColumnHeaderFont(g, 0, "Geneva", 12, 1)
grd.SetColumnBackColors(g, 1, "Light Gray", 0, "Light Yellow", 0, "Light Gray", 0)
grd.SetColumnForeColors(g, 3, "", 0, "Dark Blue", 0, "", 0)
grd.SetDividers(g, "Dotted", "Gray", 0, "Light Gray", "Light Blue", 0)
grd.SetSortOptions(g, 0, 1, 0, "", 1, 1)
win:update()
-- Sorted by product name, then by price from the highest.
grd.SetSortOrder(g, 1, -3)
win:update()
local shot1 = outDir .. "/grid_sorted.png"
win:snapshot(shot1)
print("sorted by two keys: " .. shot1)
grd.ScrollTo(g, 120, 4)
local shot2 = outDir .. "/grid_scrolled.png"
win:snapshot(shot2)
local row, column = grd.GetScrollPosition(g)
print(("scrolled to row %d, column %d: %s"):format(row, column, shot2))

-- A second grid in the modern look, over the same arrays.
local win2 = host.window{title = "Modern", rect = {60, 60, 320, 560}}
local m = win2:area{kind = "grid", name = "Modern", rect = {10, 10, 250, 490}}
grd.SetColumnArraysByName(m, 1, 4, "aPName", "aPPrice", "aPStock", "aPDate")
grd.SetColumnHeaders(m, 1, 4, "Product", "Price", "Stock", "Added")
grd.SetColumnFormat(m, 2, "###,##0.00", 0, 0, 0, 0)
grd.SetHeaderOptions(m, 0, 0, "", 0, 1)
grd.SetSortOptions(m, 0, 1, 0, "", 1, 1)
grd.SetRowOptions(m, 1, 0, 0, 0, 1, 0)
win2:update()
grd.SetSortOrder(m, -2)
win2:update()
local shot3 = outDir .. "/grid_modern.png"
win2:snapshot(shot3)
print("modern look: " .. shot3)
win2:close()
win:close()
