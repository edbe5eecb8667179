-- Copying rows to the clipboard with the Edit menu's Copy: delimiters, the
-- wrapper character, values as the area shows them, hidden columns.
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check
local function eq(got, want, what)
  check(got == want, string.format("%s: got %q, want %q", what, tostring(got), tostring(want)))
end

local long = string.rep("x", 300)
host.array("cText", "text", {"a", long, "c"})
host.array("cWord", "string", {"b", "beta", "gamma"}, 10)
host.array("cTime", "longint", {0, 3600, 0})
host.array("cFlag", "boolean", {true, false, true})
host.array("cLast", "text", {"c", "hidden", "z"})

local win = host.window{title = "Copy", rect = {60, 60, 260, 560}}
local g = win:area{kind = "grid", name = "Copy", rect = {10, 10, 190, 490}}
grd.SetColumnArraysByName(g, 1, 5, "cText", "cWord", "cTime", "cFlag", "cLast")
grd.SetColumnFormat(g, 3, "&/1-", 0, 0, 0, 0)
grd.SetColumnFormat(g, 4, "Yes;No", 0, 0, 0, 0)  -- kept as two labels
grd.SetColumnOptions(g, 1, 0, 1, 1, 0, 0, 0)  -- the last column hidden
win:update()
win:activate()

local function copy(row)
  grd.SetCurrentRow(g, row)
  host.clipboard()  -- what was there before does not count
  eq(win:menu("copy"), true, "the area has the focus")
  return host.clipboard("TEXT")
end

-- Tab and return, no wrapper; a zero time with a "-" format is an empty field.
eq(copy(1), "a\tb\t\tYes\r", "row 1 with the default delimiters")
-- A 300-character text gives its first 256; a false boolean its second label.
local row2 = copy(2)
eq(row2:sub(1, 257), string.rep("x", 256) .. "\t", "a long text is cut to 256")
check(row2:find("\tbeta\t", 1, true) ~= nil, "a string element")
check(not row2:find("\t\tNo", 1, true), "a non-zero time is shown")
check(row2:sub(-4) == "\tNo\r", "the false label")
-- A wrapper character around each value, delimiters outside; hidden columns
-- follow the shown ones when they are included.
grd.SetCopyOptions(g, 1, ",", "\n", "\"")
eq(copy(3), "\"c\",\"gamma\",\"\",\"Yes\",\"z\"\n", "wrapper, other delimiters and the hidden column")
-- An empty wrapper clears it.
grd.SetCopyOptions(g, 0, "", "", "")
eq(copy(3), "c,gamma,,Yes\n", "no wrapper; the delimiters kept")
-- With no current row nothing is copied.
grd.SetCurrentRow(g, 0)
host.clipboard()
win:menu("copy")
eq(host.clipboard("TEXT"), nil, "no current row: nothing copied")

-- A null date is an empty field when the format's second character is "-",
-- else it is shown as the host writes it.
host.array("cDate", "date", {{day = 0, month = 0, year = 0}, {day = 24, month = 9, year = 1958}})
local dateWin = host.window{title = "Dates", rect = {60, 60, 260, 560}}
local dates = dateWin:area{kind = "grid", name = "Dates", rect = {10, 10, 190, 490}}
grd.SetColumnArraysByName(dates, 1, 2, "cDate", "cDate")
grd.SetColumnFormat(dates, 1, "1-", 0, 0, 0, 0)
grd.SetColumnFormat(dates, 2, "1", 0, 0, 0, 0)
dateWin:update()
dateWin:activate()
for row, what in ipairs{"a null date", "a date"} do
  grd.SetCurrentRow(dates, row)
  host.clipboard()
  dateWin:menu("copy")
  local first, second = (host.clipboard("TEXT") or ""):match("^(.-)\t(.-)\r$")
  eq(first == "", row == 1, what .. ": an empty field with the \"-\" format")
  check(second ~= nil and second ~= "", what .. ": shown without it")
end

-- A grid over a table holds only the records around its visible rows: the
-- selected rows outside them are copied with their own records, in order,
-- and the grid shows the same rows afterwards.
host.method("Compiler_GRD", function() end)
db.table("Item", {{"Name", "alpha", 12}, {"Code", "longint"}})
for i = 1, 30 do db.insert("Item", {Name = "N" .. i, Code = i}) end
db.all("Item")
local fieldWin = host.window{title = "Fields", rect = {60, 60, 200, 460}}
local items = fieldWin:area{kind = "grid", name = "Items", rect = {10, 10, 110, 390}}
eq(grd.SetFieldColumns(items, 1, 1, 2, 1, 2), 0, "field columns")
grd.SetRowOptions(items, 1, 0, 0, 0, 0, 0)  -- multi-row selection
grd.ScrollTo(items, 20, 0)
fieldWin:update()
fieldWin:activate()
grd.SetSelectedRows(items, host.array("aCopied", "integer", {2, 21, 30}))
fieldWin:update()
local shot = t.shots(arg[2])
local shown = shot(fieldWin, "copy_fields_before")
host.clipboard()
fieldWin:menu("copy")
eq(host.clipboard("TEXT"), "N2\t2\rN21\t21\rN30\t30\r", "rows in and out of the record window")
fieldWin:update()
eq(host.png_diff(shot(fieldWin, "copy_fields_after"), shown), 0, "the grid shows the same rows after the copy")

-- The menu item is checked by name.
local ok, err = pcall(win.menu, win, "paste-special")
check(not ok and tostring(err):find("unknown menu item", 1, true), "unknown menu items are refused")

fieldWin:close()
dateWin:close()
win:close()
t.done("copy rows")
