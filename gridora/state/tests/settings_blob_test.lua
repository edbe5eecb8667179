-- Settings blobs (SaveSettings, RestoreSettings): the byte layout read back
-- field by field, round trips into fresh areas (bytes and pixels), other
-- column counts, and malformed blobs that must change nothing.
-- arg[2]: folder for the snapshots.
local out = arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq, same = t.check, t.eq, t.same_bytes

-- ---- The layout, as a reader independent of the plug-in's -------------------

local function decode(b)
  local pos = 1
  local function u8() local v; v, pos = string.unpack("B", b, pos); return v end
  local function i16() local v; v, pos = string.unpack(">i2", b, pos); return v end
  local function raw(n) local v = b:sub(pos, pos + n - 1); pos = pos + n; return v end
  local function str() return raw(u8()) end
  local function color() local r, g, bl; r, g, bl, pos = string.unpack("<I2I2I2", b, pos); return {r, g, bl} end
  local d = {tag = raw(4), format = {u8(), u8(), u8(), u8()}, offsets = {}}
  d.n = i16()
  for i = 1, 255 do d.offsets[i], pos = string.unpack(">i4", b, pos) end
  local function named(list, read) for _, k in ipairs(list) do d[k] = read() end end
  d.unused1 = raw(12)
  d.colDivSet = i16(); d.colDivPat = raw(8); d.colDivColor = color()
  d.rowDivSet = i16(); d.rowDivPat = raw(8); d.rowDivColor = color()
  named({"headerLines", "headerPadding", "rowLines", "rowPadding", "rowSelectionMode", "noSelection",
         "rowMoveMode", "acceptsRowMoves", "rowMoveWithData", "columnResize", "inDuring", "allowColumnLock",
         "hideColumns", "displayPixelWidth", "columnMoveMode", "acceptsColumnMoves", "hideHeaders",
         "areaSelectedMode"}, i16)
  d.commandKey = u8(); d.showFooters = i16(); d.includeHidden = i16()
  d.fieldDelimiter = u8(); d.recordDelimiter = u8(); d.lockColumns = i16()
  d.unused2 = raw(6)
  named({"sortInDuring", "allowUserSort", "sortEditor"}, i16)
  d.sortPrompt = str()
  named({"showSortOrder", "footerLines", "footerPadding"}, i16)
  d.onEntry = str(); d.onExit = str()
  named({"entryTrigger", "clickReporting", "allowReturn", "displaySeconds", "arrowKeys", "enterKeyMapping",
         "cellSelectionMode", "cellMoveWithData", "cellOptimization"}, i16)
  d.drag = {}
  local function codes(set) d.drag[set] = {} for k = 1, 10 do d.drag[set][k] = str() end end
  for _, set in ipairs{"rowSrc", "columnSrc", "rowDest", "columnDest"} do codes(set) end
  d.dragWithOption = i16(); d.scrollAreaSize = i16(); d.fieldWrapper = u8()
  d.disableRowHighlight = i16(); d.decimal = u8()
  for _, set in ipairs{"cellSrc", "cellDest"} do codes(set) end
  d.multiRowDrag = i16(); d.onAreaEntry = str(); d.onAreaExit = str()
  named({"userResizable", "minWidth", "minHeight", "maxWidth", "maxHeight"}, i16)
  d.bodyEnd = pos - 1
  d.columns, d.ends = {}, {}
  for i = 1, d.n do
    pos = d.offsets[i] + 1
    local c = {}
    c.requestedWidth = i16(); c.format = raw(82)
    c.listJust = i16(); c.headerJust = i16(); c.usePictHeight = i16()
    c.listFont = i16(); c.listSize = i16(); c.listStyle = i16()
    c.header = str(); c.headerFont = i16(); c.headerSize = i16(); c.headerStyle = i16()
    c.headerColor = color(); c.listColor = color(); c.width = i16(); c.dirty = i16(); c.footerJust = i16()
    c.footerColor = color(); c.footer = str(); c.footerFont = i16(); c.footerSize = i16(); c.footerStyle = i16()
    c.enterability = i16(); c.filter = raw(32); c.filterFlag = i16(); c.booleanControls = i16()
    d.columns[i] = c
    d.ends[i] = pos - 1
  end
  return d
end

-- The blob of a decoded layout, in the same order (for blobs made to measure).
-- `v` and `w` (first and second format bytes, default 6 and 0) choose what an
-- older writer put in: 100 offsets below 6, group 11 from 5, groups 12 and
-- the first of 13 with w or from 6, the wrapper with w above 32 or from 6.
local function encode(d, v, w)
  v, w = v or 6, w or 0
  local body = {}
  local function add(fmt, ...) body[#body + 1] = string.pack(fmt, ...) end
  local function i16(v) add(">i2", v) end
  local function str(s) add("s1", s) end
  local function color(c) add("<I2I2I2", c[1], c[2], c[3]) end
  add("c12", d.unused1)
  i16(d.colDivSet); add("c8", d.colDivPat); color(d.colDivColor)
  i16(d.rowDivSet); add("c8", d.rowDivPat); color(d.rowDivColor)
  for _, k in ipairs{"headerLines", "headerPadding", "rowLines", "rowPadding", "rowSelectionMode", "noSelection",
                     "rowMoveMode", "acceptsRowMoves", "rowMoveWithData", "columnResize", "inDuring",
                     "allowColumnLock", "hideColumns", "displayPixelWidth", "columnMoveMode",
                     "acceptsColumnMoves", "hideHeaders", "areaSelectedMode"} do i16(d[k]) end
  add("B", d.commandKey); i16(d.showFooters); i16(d.includeHidden)
  add("BB", d.fieldDelimiter, d.recordDelimiter); i16(d.lockColumns)
  add("c6", d.unused2)
  i16(d.sortInDuring); i16(d.allowUserSort); i16(d.sortEditor); str(d.sortPrompt)
  i16(d.showSortOrder); i16(d.footerLines); i16(d.footerPadding)
  str(d.onEntry); str(d.onExit)
  for _, k in ipairs{"entryTrigger", "clickReporting", "allowReturn", "displaySeconds", "arrowKeys",
                     "enterKeyMapping"} do i16(d[k]) end
  if v > 4 then
    for _, k in ipairs{"cellSelectionMode", "cellMoveWithData", "cellOptimization"} do i16(d[k]) end
    if w ~= 0 or v > 5 then
      for _, set in ipairs{"rowSrc", "columnSrc", "rowDest", "columnDest"} do
        for k = 1, 10 do str(d.drag[set][k]) end
      end
      i16(d.dragWithOption); i16(d.scrollAreaSize)
    end
    if w > 32 or v > 5 then add("B", d.fieldWrapper) end
  end
  if v > 5 then
    i16(d.disableRowHighlight); add("B", d.decimal)
    for _, set in ipairs{"cellSrc", "cellDest"} do for k = 1, 10 do str(d.drag[set][k]) end end
    i16(d.multiRowDrag); str(d.onAreaEntry); str(d.onAreaExit)
    for _, k in ipairs{"userResizable", "minWidth", "minHeight", "maxWidth", "maxHeight"} do i16(d[k]) end
  end
  local entries = v < 6 and 100 or 255
  local offsets, at = {}, 10 + 4 * entries + #table.concat(body)
  for i, c in ipairs(d.columns) do
    offsets[i] = at
    local col = string.pack(">i2c82i2i2i2i2i2i2s1i2i2i2", c.requestedWidth, c.format, c.listJust, c.headerJust,
        c.usePictHeight, c.listFont, c.listSize, c.listStyle, c.header, c.headerFont, c.headerSize, c.headerStyle) ..
        string.pack("<I2I2I2I2I2I2", c.headerColor[1], c.headerColor[2], c.headerColor[3],
                    c.listColor[1], c.listColor[2], c.listColor[3]) ..
        string.pack(">i2i2i2", c.width, c.dirty, c.footerJust) ..
        string.pack("<I2I2I2", c.footerColor[1], c.footerColor[2], c.footerColor[3]) ..
        string.pack(">s1i2i2i2i2c32i2i2", c.footer, c.footerFont, c.footerSize, c.footerStyle, c.enterability,
                    c.filter, c.filterFlag, c.booleanControls)
    body[#body + 1] = col
    at = at + #col
  end
  local head = {d.tag, string.char(v, w, d.format[3], d.format[4]), string.pack(">i2", #d.columns)}
  for i = 1, entries do head[#head + 1] = string.pack(">i4", offsets[i] or 0) end
  return table.concat(head) .. table.concat(body)
end

-- ---- A configured area and its blob ------------------------------------------

local rows = 6
local num, names, prices, flags = {}, {}, {}, {}
for i = 1, rows do
  num[i] = i * 7; names[i] = "Item " .. i; prices[i] = i * 1.25; flags[i] = i % 2 == 0
end
host.array("aNum", "longint", num)
host.array("aName", "string", names, 16)
host.array("aPrice", "real", prices)
host.array("aFlag", "boolean", flags)
host.array("aChoices", "string", {"Item 1", "Item 9"}, 16)

local rect = {10, 10, 170, 330}
local function window(title)
  return host.window{title = title, rect = {60, 60, 240, 400}}
end
local areas = 0
local function bound(win, columns)
  areas = areas + 1
  local g = win:area{kind = "grid", name = "Grid" .. areas, rect = rect}
  grd.SetColumnArraysByName(g, 1, #columns, table.unpack(columns))
  return g
end
local function save(g)
  local ok, blob = grd.SaveSettings(g, "")
  eq(ok, 1, "SaveSettings result")
  return blob
end

local winA = window("A")
local A = bound(winA, {"aNum", "aName", "aPrice", "aFlag"})
grd.SetRowOptions(A, 1, 0, 2, 1, 0, 1)
grd.SetColumnOptions(A, 0, 1, 0, 1, 1, 3, 1)
grd.SetHeaderOptions(A, 0, 2, "k", 1, 0)
grd.SetCopyOptions(A, 1, ",", ";", "'")
grd.SetLockedColumns(A, 1)
grd.SetSortOptions(A, 1, 2, 1, "Sort by", 1, 0)
grd.SetLinesAndPadding(A, 2, 3, 1, 4, 2, 5)
grd.SetAreaMethods(A, "OnIn", "OnOut")
grd.SetDividers(A, "Dotted", "Red", 0, "Dashed", "Blue", 0)
grd.SetColumnHeaders(A, 1, 3, "One", "Two", "Three")
grd.SetColumnFooters(A, 1, 2, "Sum", "")
grd.SetColumnFormat(A, 1, "###0", 3, 2, 1, 0)
grd.SetColumnWidths(A, 1, 3, 40, 90, 60)
grd.SetBooleanControls(A, 4, 2)
winA:update()
local blob = save(A)
local d = decode(blob)

eq(blob:sub(1, 8), "GRD \6\0\128\0", "tag and format bytes")
eq(d.n, 4, "column sections: shown and hidden")
eq(d.offsets[1], d.bodyEnd, "the first section follows the body")
for i = 1, d.n do
  eq(string.unpack(">i2", blob, d.offsets[i] + 1), d.columns[i].requestedWidth, "offset " .. i .. " points at requestedWidth")
  eq(d.offsets[i + 1] == 0 and #blob or d.offsets[i + 1], d.ends[i], "section " .. i .. " ends where the next begins")
end
eq(d.offsets[5], 0, "offsets past n are 0")
for k, v in pairs{rowSelectionMode = 1, rowMoveMode = 2, acceptsRowMoves = 1, rowMoveWithData = 0,
                  disableRowHighlight = 1, columnResize = 0, inDuring = 1, allowColumnLock = 0, hideColumns = 1,
                  displayPixelWidth = 1, columnMoveMode = 3, acceptsColumnMoves = 1, areaSelectedMode = 2,
                  commandKey = string.byte("k"), showFooters = 1, includeHidden = 1,
                  fieldDelimiter = string.byte(","), recordDelimiter = string.byte(";"),
                  fieldWrapper = string.byte("'"), lockColumns = 1, sortInDuring = 1, allowUserSort = 2,
                  sortEditor = 1, sortPrompt = "Sort by", showSortOrder = 1, headerLines = 2, headerPadding = 3,
                  rowLines = 1, rowPadding = 4, footerLines = 2, footerPadding = 5, onAreaEntry = "OnIn",
                  onAreaExit = "OnOut", colDivSet = 1, rowDivSet = 1, cellOptimization = 10,
                  unused1 = string.rep("\255", 12), unused2 = string.rep("\255", 6)} do
  eq(d[k], v, "field " .. k)
end
check(d.colDivColor[1] > 0x8000 and d.colDivColor[3] < 0x4000, "divider colour red, little-endian components")
eq(d.columns[2].header, "Two", "header text")
-- "Two" at 96 bytes into the section: its length byte, 3 characters, then the font.
eq(blob:sub(d.offsets[2] + 97, d.offsets[2] + 100), "\3Two", "a 3-character string takes 4 bytes")
eq(string.unpack(">i2", blob, d.offsets[2] + 101), d.columns[2].headerFont, "the header font follows it")
eq(d.columns[1].format:sub(1, 5), "\4###0", "the format field, raw")
eq(d.columns[1].listJust * 100 + d.columns[1].headerJust * 10 + d.columns[1].footerJust, 321, "justifications")
eq(d.columns[1].footer, "Sum", "footer text")
eq(d.columns[4].booleanControls, 2, "boolean controls of the hidden column")
eq(d.columns[2].requestedWidth, 90, "requested width")
check(d.columns[2].width > 0, "width in use is carried")
eq(d.drag.cellDest[10], "", "ten drag-code slots in each of six sets")

-- ---- Round trips ---------------------------------------------------------------

local shot = t.shots(out)

local winB = window("B")
local B = bound(winB, {"aNum", "aName", "aPrice", "aFlag"})
eq(grd.RestoreSettings(B, blob), 1, "restore into a fresh area")
same(save(B), blob, "the second save is byte for byte the first")
winA:update(); winB:update()
eq(host.png_diff(shot(winA, "settings_a"), shot(winB, "settings_b")), 0, "the restored area draws the same pixels")

-- Entry, pop-up, drag, cell-selection and resizing settings as their commands
-- set them come back the same way (the choice list itself is not carried:
-- the restored area is bound to its own).
local winG = window("G")
local function entryAndDrag(g)
  grd.SetCellEnterability(g, 0, 1, 0, 0)
  grd.SetCellEnterability(g, 2, 3, host.ref("aChoices"), 0)
end
local G = bound(winG, {"aNum", "aName", "aPrice", "aFlag"})
entryAndDrag(G)
grd.SetEntryFilter(G, 1, "9")
grd.SetEntryOptions(G, 3, 1, 1, 1, 1, ",", 0)
grd.SetEntryMethods(G, "OnEnter", "OnLeave")
grd.SetSourceDragCodes(G, 1, "order", "line")
grd.SetDestinationDragCodes(G, 2, "Column")
grd.SetDragOptions(G, 1, 20, 1, 0)
grd.SetResizable(G, 1, 100, 80, 500, 400)
grd.SetCellSelection(G, 2, 0, 3)
grd.SetRowOptions(G, 1, 1, 3, 1, 1, 0)
grd.SetColumnOptions(G, 1, 1, 1, 0, 0, 2, 1)
grd.SetSortOptions(G, 0, 1, 1, "Keys", 1, 0)
winG:update()
local entryBlob = save(G)
local de = decode(entryBlob)
for k, v in pairs{decimal = string.byte(","), dragWithOption = 1, scrollAreaSize = 20, multiRowDrag = 1,
                  onEntry = "OnEnter", onExit = "OnLeave", userResizable = 1, minHeight = 110,
                  cellSelectionMode = 2, cellOptimization = 30, rowMoveMode = 3, columnMoveMode = 2,
                  sortPrompt = "Keys"} do
  eq(de[k], v, "entry and drag settings: " .. k)
end
eq(de.drag.rowSrc[2], "line", "source drag codes")
eq(de.columns[2].enterability, 3, "a pop-up column")
local winH = window("H")
local H = bound(winH, {"aNum", "aName", "aPrice", "aFlag"})
entryAndDrag(H)
eq(grd.RestoreSettings(H, entryBlob), 1, "restore entry and drag settings")
same(save(H), entryBlob, "entry and drag settings: the second save is the first")
winG:update(); winH:update()
eq(host.png_diff(shot(winG, "settings_g"), shot(winH, "settings_h")), 0, "entry and drag settings: the same pixels")
winG:close(); winH:close()

-- Methods and drag codes that no command here sets, in a blob made to measure.
local made = decode(blob)
made.onEntry, made.onExit = "EnterCell", "LeaveCell"
made.drag.rowSrc[1], made.drag.columnDest[3], made.drag.cellSrc[2], made.drag.cellDest[10] = "rows", "cols", "cells", "last"
made.decimal, made.dragWithOption, made.scrollAreaSize, made.multiRowDrag = string.byte(","), 1, 12, 1
made.userResizable, made.minWidth, made.minHeight, made.maxWidth, made.maxHeight = 0, 200, 150, 600, 400
made.entryTrigger, made.clickReporting, made.cellSelectionMode = 2, 1, 0
made.columns[3].filter = string.rep("\0", 31) .. "\255"
made.columns[3].filterFlag, made.columns[1].enterability, made.columns[2].enterability = 1, 0, 3
local custom = encode(made)
local winC = window("C")
local C = bound(winC, {"aNum", "aName", "aPrice", "aFlag"})
eq(grd.RestoreSettings(C, custom), 1, "restore a blob made to measure")
same(save(C), custom, "methods, drag codes, filters and limits come back byte for byte")

-- Older formats: 100 offsets, and only the groups their writers knew.
do
  local old = decode(custom)
  old.cellOptimization, old.dragWithOption, old.fieldWrapper = 30, 1, string.byte("|")
  local function restored(v, w)
    local win = window("Old")
    local g = bound(win, {"aNum", "aName", "aPrice", "aFlag"})
    eq(grd.RestoreSettings(g, encode(old, v, w)), 1, string.format("format %d, %d: result", v, w))
    local r = decode(save(g))
    win:close()
    return r
  end
  local r = restored(5, 0)
  eq(r.cellOptimization, 30, "format 5: group 11 read")
  eq(r.drag.rowSrc[1], "", "format 5 without w: no drag codes")
  eq(r.fieldWrapper, 0, "format 5 without w: no wrapper")
  eq(r.columns[3].filterFlag, 1, "format 5: columns at their offsets")
  r = restored(5, 33)
  eq(r.drag.rowSrc[1], "rows", "format 5, w 33: drag codes read")
  eq(r.dragWithOption, 1, "format 5, w 33: the first values of group 13")
  eq(r.fieldWrapper, string.byte("|"), "format 5, w 33: the wrapper")
  eq(r.multiRowDrag, 0, "format 5: no later groups")
  r = restored(4, 0)
  eq(r.cellOptimization, 10, "format 4: no group 11")
  eq(r.sortPrompt, "Sort by", "format 4: groups 5 to 10")
end

-- Other column counts: n is cut to the area's columns; extra columns keep theirs.
local winD = window("D")
local two = bound(winD, {"aNum", "aName"})
eq(grd.RestoreSettings(two, blob), 1, "restore into two columns")
local d2 = decode(save(two))
eq(d2.n, 2, "two sections")
eq(d2.columns[2].header, "Two", "the second column restored")
eq(d2.hideColumns, 1, "hidden columns within the total")
do  -- a lock count beyond the columns is held within them (the area reads the
    -- edge at the lock when it draws before its next layout)
  local locked = decode(blob)
  locked.lockColumns = 30000
  eq(grd.RestoreSettings(two, encode(locked)), 1, "restore a lock beyond the columns")
  eq(grd.GetLockedColumns(two), 2, "the lock held within the two columns")
  winD:update()
end
local five = bound(winD, {"aNum", "aName", "aPrice", "aFlag", "aNum"})
eq(grd.RestoreSettings(five, blob), 1, "restore into five columns")
local d5 = decode(save(five))
eq(d5.columns[4].booleanControls, 2, "the fourth column restored")
eq(d5.columns[5].header, "E", "the fifth column keeps its own")
-- Pop-up modes restored onto columns of other kinds: a boolean column takes
-- plain entry, as its command would set it; a string column keeps its mode.
local popups = decode(custom)
popups.columns[3].enterability = 2
local kinds = bound(winD, {"aNum", "aFlag", "aName", "aPrice"})
eq(grd.RestoreSettings(kinds, encode(popups)), 1, "restore pop-up modes onto other kinds")
local dk = decode(save(kinds))
eq(dk.columns[2].enterability, 1, "boolean column: mode 3 becomes 1")
eq(dk.columns[3].enterability, 2, "string column: mode 2 kept")

-- 'TBQ ' blobs carry the first four groups and the first half of each column.
local winE = window("E")
local sibling = bound(winE, {"aNum", "aName", "aPrice", "aFlag"})
eq(grd.RestoreSettings(sibling, "TBQ " .. blob:sub(5)), 1, "a sibling blob is read")
local ds = decode(save(sibling))
eq(ds.headerLines, 2, "group 4 read")
eq(ds.sortPrompt, "", "group 9 not read")
eq(ds.columns[2].header, "Two", "column head read")
eq(ds.columns[1].footer, "", "column tail not read")

-- ---- Malformed blobs change nothing ------------------------------------------

local function patch(s, at, bytes) return s:sub(1, at) .. bytes .. s:sub(at + #bytes + 1) end
local cases = {
  {"empty", ""},
  {"shorter than the tag", "GRD"},
  {"another tag", "XYZ " .. blob:sub(5)},
  {"header cut", blob:sub(1, 600)},
  {"body cut", blob:sub(1, d.bodyEnd - 20)},
  {"last column cut", blob:sub(1, #blob - 5)},
  {"offset past the end", patch(blob, 10, string.pack(">i4", #blob + 100))},
  {"negative offset", patch(blob, 14, string.pack(">i4", -4))},
  {"string longer than the blob", patch(blob:sub(1, d.offsets[1] + 90), d.offsets[1] + 88, "\255")},
}
local winF = window("F")
local F = bound(winF, {"aNum", "aName", "aPrice", "aFlag"})
local before = save(F)
for _, c in ipairs(cases) do
  eq(grd.RestoreSettings(F, c[2]), 0, c[1] .. ": result")
  same(save(F), before, c[1] .. ": the area is unchanged")
end

-- GW_FUZZ_SEEDS=folder keeps the blobs made here as seeds of the fuzz target.
local seeds = os.getenv("GW_FUZZ_SEEDS")
if seeds then
  for name, bytes in pairs{configured = blob, to_measure = custom, entry_and_drag = entryBlob,
                          sibling = "TBQ " .. blob:sub(5)} do
    local f = assert(io.open(seeds .. "/gridora_settings_fuzz/" .. name .. ".bin", "wb"))
    f:write(bytes)
    f:close()
  end
end

for _, w in ipairs{winA, winB, winC, winD, winE, winF} do w:close() end
t.done("settings blob")
