-- Areas made from stored property blocks (event 602): the blocks come from the
-- form editor's dialog; the areas they make are compared with areas that
-- commands configure, by their settings blobs and their pixels.
-- arg[2]: folder for the snapshots.
local out = arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq, same = t.check, t.eq, t.same_bytes

-- ---- Blocks from the dialog --------------------------------------------------

-- The dialog sets the variables `values` names (arrays as {kind, elements}
-- with the two leading non-column elements) and is accepted.
local arrays = 0
local function dialog(values)
  return function(dlg)
    grd.RefreshPropertiesDialog()
    for name, v in pairs(values) do
      if type(v) == "table" then
        arrays = arrays + 1
        v = host.array("tProp" .. arrays, v[1], v[2])
      end
      dlg:set(name, v)
    end
    return true
  end
end
local editor = host.window{title = "Form editor", design = true, rect = {60, 60, 300, 460}}
editor:area{kind = "grid", name = "Stored", rect = {10, 10, 200, 380}}
local function block(values)
  host.form("Advanced Properties Dialog", dialog(values), {grd_apd_locale_check = "01"})
  local ok, bytes = editor:properties("Stored", "")
  eq(ok, true, "the dialog is accepted")
  return bytes
end

-- Each area in a window of its own.
local windows = {}
local function area(properties)
  local win = host.window{title = "Run", rect = {40, 40, 260, 560}}
  windows[#windows + 1] = win
  local g = win:area{kind = "grid", name = "A" .. #windows, rect = {10, 10, 200, 500}, properties = properties}
  return g, win
end
local function settings(g)
  local ok, blob = grd.SaveSettings(g, "")
  eq(ok, 1, "SaveSettings")
  return blob
end
local snapshot = t.shots(out)
local function shot(win, name)
  win:update()
  return snapshot(win, name)
end

-- ---- Array columns: filters, enterability, choice lists -----------------------

local pNum = host.array("pNum", "longint", {4, 8, 15, 16})
local pName = host.array("pName", "string", {"d", "b", "c", "a"}, 12)
host.array("pFlag", "boolean", {true, false, true, false})
host.array("pChoices", "longint", {1, 2, 3})

-- A block of defaults makes the area a plain creation makes.
local plain = area()
local defaults = area(block({}))
same(settings(defaults), settings(plain), "a block of defaults: a plain area")

local columns = {"", "pNum", "pName", "pFlag"}
local stored = block({
  grd_column_arrays = {"text", columns},
  grd_column_enterability_modes = {"integer", {0, 3, 1, 2}},
  grd_column_enterable_filters = {"text", {"", "9", "~a", ""}},
  grd_column_enterable_popups = {"text", {"", "pChoices", "", "pChoices"}},
  grd_column_headers = {"text", {"", "Num", "Name", "Flag"}},
  grd_column_formats = {"text", {"", "", "", "Yes;No"}},
  grd_row_selection_mode = 1,
  grd_entry_mode = 2,
})
local fromBlock, blockWin = area(stored)
local byCommands = area()
grd.SetColumnArraysByName(byCommands, 1, 3, "pNum", "pName", "pFlag")
grd.SetColumnHeaders(byCommands, 1, 3, "Num", "Name", "Flag")
grd.SetColumnFormat(byCommands, 3, "Yes;No", 0, 0, 0, 0)
grd.SetCellEnterability(byCommands, 1, 3, host.ref("pChoices"), 0)
grd.SetCellEnterability(byCommands, 2, 1, 0, 0)
grd.SetCellEnterability(byCommands, 3, 2, 0, 0)  -- a boolean column has no pop-up: mode 1
grd.SetEntryFilter(byCommands, 1, "9")
grd.SetEntryFilter(byCommands, 2, "~a")
grd.SetRowOptions(byCommands, 1, 0, 0, 0, 1, 0)
grd.SetEntryOptions(byCommands, 2, 0, 0, 0, 0, "", 0)
same(settings(fromBlock), settings(byCommands), "filters, modes, formats and options as the commands set them")

-- Round trip: the block's area saved, restored into a fresh area of the same
-- arrays, saves the same bytes and draws the same pixels.
local blob = settings(fromBlock)
local fresh, freshWin = area()
grd.SetColumnArraysByName(fresh, 1, 3, "pNum", "pName", "pFlag")
eq(grd.RestoreSettings(fresh, blob), 1, "restore")
same(settings(fresh), blob, "the second save is the first")
eq(host.png_diff(shot(blockWin, "block_area"), shot(freshWin, "block_restored")), 0, "the restored area draws the same pixels")

-- The filters work: digits only in column 1, letters made capitals in column 2.
local win = blockWin
win:update()
win:activate()
-- Multi-row selection from the block: select-all selects every row.
win:menu("selectall")
local selected = host.array("pSelected", "integer", {})
eq(grd.GetSelectedRows(fromBlock, host.ref("pSelected")), 1, "GetSelectedRows")
eq(#selected, 4, "every row selected")
-- The boolean format from the block gives its two labels, as the command's does.
host.clipboard()
win:menu("copy")
eq((host.clipboard("TEXT") or ""):match("^[^\r]*"), "4\td\tYes", "the boolean labels of the block's format")

grd.GotoCell(fromBlock, 1, 2)
for _, k in ipairs{"4", "x", "2"} do win:key(k) end
win:key(9)  -- Tab stores it and moves on
eq(pNum[2], 42, "the digits filter dropped the letter")
for _, k in ipairs{"a", "1", "b"} do win:key(k) end
win:key(9)
eq(pName[2], "AB", "the letters filter took capitals and dropped the digit")


-- ---- Field columns ----------------------------------------------------------

host.method("Compiler_GRD", function() end)
local item = db.table("Item", {{"Name", "alpha", 12}, {"Price", "real"}, {"Qty", "integer"}})
local other = db.table("Other", {{"Label", "alpha", 8}})
for i = 1, 30 do db.insert("Item", {Name = "Item " .. i, Price = i * 1.5, Qty = i % 5}) end
db.insert("Other", {Label = "x"})
db.all("Item")
db.all("Other")

local function fieldBlock(tables, fields, extra)
  local values = {
    grd_arrays_or_fields = 1,
    grd_main_table = item,
    grd_column_arrays = {"text", {"", "", "", ""}},  -- three columns
    grd_column_tables = {"integer", tables},
    grd_column_fields = {"integer", fields},
  }
  for k, v in pairs(extra or {}) do values[k] = v end
  return block(values)
end

local fields, fieldsWin = area(fieldBlock({0, 0, item, 0}, {0, 2, 1, 3},
                                          {grd_column_headers = {"text", {"", "Price", "Name", "Qty"}}}))
local commanded, commandedWin = area()
eq(grd.SetFieldColumns(commanded, item, 1, 3, 2, 1, 3), 0, "field columns by command")
grd.SetColumnHeaders(commanded, 1, 3, "Price", "Name", "Qty")
db.load_stats(true)
local fieldShot = shot(fieldsWin, "block_fields")
check(db.load_stats().records > 0, "the block's area loads its records")
eq(host.png_diff(fieldShot, shot(commandedWin, "command_fields")), 0, "the block's field area draws as the commands' one")
same(settings(fields), settings(commanded), "and has the same settings")

-- The columns stop at the first call of a run of one table that the host
-- refuses; a column of another table has its own run.
for _, c in ipairs{
  {"a missing field", {0, 0, 0, 0}, {0, 2, 99, 3}, 0, 0},  -- none of a refused call
  {"a missing table", {0, 0, 77, 0}, {0, 2, 1, 3}, 1, 7},
  {"another table's field", {0, 0, other, 0}, {0, 2, 1, 3}, 3, 7},
} do
  local g, w = area(fieldBlock(c[2], c[3]))
  w:update()
  local widths = {grd.GetColumnWidths(g, 1, 4)}
  local n = 0
  for _, w in ipairs(widths) do if w ~= 0 then n = n + 1 end end
  eq(n, c[4], c[1] .. ": columns made")
  eq(grd.SetMainTable(g, item), c[5], c[1] .. ": SetMainTable answers as in field mode or not")
end

-- A field block without fields makes a plain area.
same(settings(area(fieldBlock({0, 0}, {0, 0}))), settings(plain), "no fields: a plain area")

-- GW_FUZZ_SEEDS=folder keeps these blocks as seeds of the fuzz target.
local seeds = os.getenv("GW_FUZZ_SEEDS")
if seeds then
  for name, bytes in pairs{columns = stored, fields = fieldBlock({0, 0}, {0, 1})} do
    local f = assert(io.open(seeds .. "/gridora_properties_fuzz/" .. name .. ".bin", "wb"))
    f:write(bytes)
    f:close()
  end
end

for _, w in ipairs(windows) do w:close() end
editor:close()
t.done("property blocks")
