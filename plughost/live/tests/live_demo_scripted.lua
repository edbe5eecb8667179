-- The live demo without a display, driven by script: plughost run
-- live_demo_scripted.lua DEMO (from build/bin, for the drag library).
-- Rows dragged to the basket are added there by the demo's event method;
-- the two grids keep their own data when either sorts; Product and Code
-- cells are edited in place (Code keeps digits only).
local t = require("gwtest")
local eq, check = t.eq, t.check
local grd = plugin("gridora")
local demo = dofile(assert(arg[1], "usage: live_demo_scripted.lua DEMO"))
local win, P, B = demo.window, demo.P, demo.B
win:activate()

-- Row r's middle in either grid (areas from y 34, header 17 high, rows 15).
local function ROW(r) return 34 + 18 + 15 * (r - 1) + 7 end
local first, second = P.name[1], P.name[2]
-- A script sends the update a live window gets once the basket grew.
host.drag(win, 40, ROW(1), win, 600, ROW(1))
win:update()
eq(win:last_event(demo.basket), -5, "the basket reported the drop")
eq(#B.name, 1, "the drop added a row")
eq(B.name[1], first, "the dragged product")
eq(B.qty[1], P.qty[1], "with its quantity")
host.drag(win, 40, ROW(2), win, 600, ROW(1))
win:update()
eq(#B.name, 2, "a second drop")
eq(B.name[1], second, "dropped above the first")
eq(B.name[2], first, "which moved down")

-- Sorting one grid leaves the other's rows as they are.
local before = table.concat(P.name:values(), "|", 1, 50)
grd.SetSortOrder(demo.basket, -1)
win:update()
eq(table.concat(P.name:values(), "|", 1, 50), before, "Products untouched by the basket's sort")
local basket = table.concat(B.name:values(), "|")
grd.SetSortOrder(demo.products, 2)
win:update()
eq(table.concat(B.name:values(), "|"), basket, "the basket untouched by the products' sort")

-- Editing in place: a double click opens Product; Code takes digits only.
win:double_click(40, ROW(3))
eq(table.concat({grd.GetEntryCell(demo.products)}, ","), "1,3", "a double click opens the Product cell")
win:key("a", "cmd")
win:type("Blue Lamp", 0)
win:key("tab")
eq(table.concat({grd.GetEntryCell(demo.products)}, ","), "2,3", "Tab goes on to Code")
win:type("12ab34", 0)
grd.EndEntry(demo.products)
eq(P.name[3], "Blue Lamp", "the product renamed")
eq(P.code[3], "1234", "the filter kept the digits")
check(win:last_event() ~= nil, "events were reported")
t.done("live_demo_scripted")
