-- A grid over a database table (field mode): the grid keeps only the records
-- around its visible rows and asks the host for more as it scrolls.
-- Run: ./dev demo (after examples/demo.lua), or
--   build/bin/plughost run examples/field_mode.lua
local grd = plugin("gridora")
local outDir = os.getenv("GW_DEMO_OUT") or "build/demo"
os.execute("mkdir -p '" .. outDir .. "'")

-- A table of orders, filled with 20,000 records.
local orders = db.table("Order", {
  {"Customer", "alpha", 24, indexed = true}, {"Total", "real"}, {"Items", "integer"}, {"Number", "longint"},
  {"Placed", "date"}, {"Paid", "boolean"}, {"At", "time"}, {"Note", "text"}})
local first = {"Ada", "Ben", "Cleo", "Dov", "Eva", "Finn", "Gus", "Hana", "Ivo", "Jun"}
local last = {"Archer", "Baker", "Cole", "Diaz", "Engel", "Ford", "Grant", "Hale"}
local seed = 2024
local function rnd(n)
  seed = (seed * 1103515245 + 12345) % 2147483648
  return (seed // 65536) % n
end
for i = 1, 20000 do
  db.insert("Order", {
    Customer = first[rnd(#first) + 1] .. " " .. last[rnd(#last) + 1], Total = (rnd(500000) + 100) / 100,
    Items = rnd(12) + 1, Number = 100000 + i, Placed = {day = rnd(28) + 1, month = rnd(12) + 1, year = 2020 + rnd(6)},
    Paid = rnd(4) > 0, At = 8 * 3600 + rnd(10 * 3600), Note = rnd(5) == 0 and "gift wrap" or ""})
end
-- The current selection: the orders above 100.00.
print(("orders above 100.00: %d of 20000"):format(db.select("Order", "Total", ">", 100.0)))

local win = host.window{title = "Orders", rect = {40, 40, 380, 760}}
local g = win:area{kind = "grid", name = "Orders", rect = {10, 10, 330, 710}}
local _, customer = db.numbers("Order", "Customer")
grd.SetMainTable(g, orders)
local fields = {}
for i, name in ipairs({"Number", "Customer", "Placed", "At", "Items", "Total", "Paid", "Note"}) do
  local _, f = db.numbers("Order", name)
  fields[i] = f
end
print("SetFieldColumns: " .. grd.SetFieldColumns(g, orders, 1, #fields, table.unpack(fields)))
grd.SetColumnHeaders(g, 1, 8, "Order", "Customer", "Placed", "At", "Items", "Total", "Paid", "Note")
grd.SetColumnFormat(g, 3, "7", 0, 0, 0, 0)
grd.SetColumnFormat(g, 4, "&/2", 0, 0, 0, 0)
grd.SetColumnFormat(g, 6, "$###,##0.00", 0, 0, 0, 0)
grd.SetColumnFormat(g, 7, "Paid;Open", 2, 2, 0, 0)
grd.SetColumnWidths(g, 1, 8, 70, 130, 90, 60, 50, 90, 60, 110)
grd.SetSortOptions(g, 0, 1, 0, "", 1, 1)
win:update()

-- Sorted by customer, then by the largest total: the host sorts the
-- selection, the grid reloads its window from the top.
grd.SetSortOrder(g, 2, -6)
win:update()
local shot1 = outDir .. "/fields_sorted.png"
win:snapshot(shot1)
print("sorted by customer and total: " .. shot1)

-- Scrolling reads only the records that come into view.
db.load_stats(true)
grd.ScrollTo(g, 5000, 0)
grd.ScrollTo(g, 5003, 0)
local s = db.load_stats()
print(("scrolled to row 5000, then 3 rows: %d loads, %d records read"):format(s.calls, s.records))
local shot2 = outDir .. "/fields_scrolled.png"
win:snapshot(shot2)
print("scrolled: " .. shot2)

-- The grid can show a part of the selection: records 101 to 150.
grd.SetRecordWindow(g, 101, 50)
win:update()
local shot3 = outDir .. "/fields_window.png"
win:snapshot(shot3)
print("records 101 to 150: " .. shot3 .. " (customer field " .. customer .. ")")
win:close()
