-- The advanced-properties dialog of the form editor (a host form run through
-- the host's dialog calls), the property block it stores, and new areas made
-- from a stored block.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq, same = t.check, t.eq, t.same_bytes

host.array("aNum", "longint", {5, 6, 7})
host.array("aName", "string", {"x", "y", "z"}, 12)

-- The dialog form: what each run does is set by the test before it opens.
local plan, seen, steps = nil, nil, 0
local function form(dlg)
  steps = steps + 1
  if steps == 1 then
    seen = {new = dlg:get("grd_new_object_flag"), name = dlg:get("areaname"),
            version = dlg:get("grd_current_version"), title = dlg.title}
    grd.RefreshPropertiesDialog()
    seen.lines = dlg:get("grd_header_lines")
    seen.arrays = dlg:get("grd_column_arrays")
    seen.headers = dlg:get("grd_column_headers")
    seen.key = dlg:get("grd_command_key")
    seen.drag = dlg:get("cs_row_src_drag_code1")
    if plan.edit then plan.edit(dlg) end
    return nil  -- stays open for one more step
  end
  return plan.accept
end
local function formWithCheck(value)
  host.form("Advanced Properties Dialog", form, {grd_apd_locale_check = value})
end
formWithCheck("01")

local editor = host.window{title = "Form editor", design = true, rect = {60, 60, 300, 460}}
eq(editor:area{kind = "grid", name = "Grid1", rect = {10, 10, 200, 380}}, nil, "a design window creates no area")
local dupOk, dupErr = pcall(editor.area, editor, {kind = "grid", name = "Grid1", rect = {10, 10, 50, 50}})
check(not dupOk and tostring(dupErr):find("already has an area named \"Grid1\"", 1, true) ~= nil,
      "a design window refuses a second area of the same name")

local function run(block, accept, edit)
  plan, seen, steps = {accept = accept, edit = edit}, nil, 0
  return editor:properties("Grid1", block)
end

-- A new object: the defaults, and the user's edits stored in a new block.
local ok, block = run("", true, function(dlg)
  dlg:set("grd_header_lines", 2)
  dlg:set("grd_command_key", "q")
  dlg:set("grd_row_selection_mode", 1)
  dlg:set("cs_row_src_drag_code1", "rows")
  dlg:set("grd_field_wrapper", 34)
  dlg:set("grd_column_arrays", host.array("tArrays", "text", {"", "aNum", "aName"}))
  dlg:set("grd_column_headers", host.array("tHeads", "text", {"", "Number", "Name"}))
  dlg:set("grd_column_widths", host.array("tWidths", "integer", {0, 60, 120}))
end)
eq(ok, true, "accepted")
eq(seen.new, 1, "an empty block is a new object")
eq(seen.name, "Grid1", "areaname")
check(type(seen.version) == "string" and seen.version:find("gridora", 1, true) ~= nil, "grd_current_version")
eq(seen.title, "Gridora Advanced Properties", "window title")
eq(seen.lines, 1, "defaults: header lines")
eq(seen.key, "\\", "defaults: command key")
eq(#seen.arrays, 1, "defaults: no columns")
eq(block:sub(1, 4), "GRD ", "tag")
eq(string.unpack(">i2", block, 5), 3, "version")
eq(string.unpack(">i2", block, 7), 2, "column count: elements minus 1")
eq(string.unpack(">i4", block, 9), 0, "the first property: grd_arrays_or_fields")

-- The stored block fills the dialog again; cancelling keeps it byte for byte.
local ok2, unchanged = run(block, false)
eq(ok2, false, "cancelled")
same(unchanged, block, "a cancelled dialog leaves the block unchanged")
eq(seen.new, 0, "a stored block is not a new object")
eq(seen.lines, 2, "stored header lines")
eq(seen.key, "q", "stored command key")
eq(seen.drag, "rows", "stored drag code")
eq(seen.arrays[2], "aNum", "stored column arrays")
eq(seen.headers[3], "Name", "stored headers")
local ok3, again = run(block, true)
eq(ok3, true, "accepted without edits")
same(again, block, "the same variables give the same block")

-- Only the check value "01" runs the dialog.
for _, value in ipairs{"1", "001", ""} do
  formWithCheck(value)
  local accepted, kept = run(block, true)
  eq(accepted, false, "check \"" .. value .. "\": not accepted")
  eq(steps, 0, "check \"" .. value .. "\": the form never ran")
  same(kept, block, "check \"" .. value .. "\": block unchanged")
end
formWithCheck("01")

-- An area event while the dialog runs goes to the dialog's own "GridoEvt",
-- not to the process variable.
do
  local running = host.window{title = "Running", rect = {60, 60, 200, 300}}
  local rg = running:area{kind = "grid", name = "Live", rect = {10, 10, 130, 230}}
  grd.SetColumnArraysByName(rg, 1, 1, "aNum")
  running:update()
  running:activate()
  host.set("GridoEvt", -7)
  local inDialog
  run(block, false, function(dlg)
    running:click(40, 30)
    inDialog = dlg:get("GridoEvt")
  end)
  eq(inDialog, 1, "the dialog's GridoEvt takes the click")
  eq(host.get("GridoEvt"), -7, "the process variable is left alone while the dialog runs")
  running:click(40, 45)
  eq(host.get("GridoEvt"), 1, "after the dialog the process variable takes it again")
  running:close()
end

-- Outside the dialog the refresh does nothing.
grd.RefreshPropertiesDialog()

-- A running form creates the area from the block.
local win = host.window{title = "Run", rect = {60, 60, 300, 460}}
local g = win:area{kind = "grid", name = "Grid1", rect = {10, 10, 200, 380}, properties = block}
win:update()
local widths = {grd.GetColumnWidths(g, 1, 3)}
eq(widths[1], 60, "first column width from the block")
eq(widths[2], 120, "second column width from the block")
eq(widths[3], 0, "two columns")
local ok4, settings = grd.SaveSettings(g, "")
eq(ok4, 1, "settings of the new area")
-- headerLines: 1030-byte header, 12 unused, two dividers of 16.
eq(string.unpack(">i2", settings, 1030 + 12 + 32 + 1), 2, "header lines from the block")
eq(string.unpack(">i2", settings, 1030 + 12 + 32 + 8 + 1), 1, "row selection mode from the block")

-- Malformed blocks make a plain area.
local plain = win:area{kind = "grid", name = "Plain", rect = {10, 10, 200, 380}}
local _, plainSettings = grd.SaveSettings(plain, "")
local function patch(s, at, bytes) return s:sub(1, at) .. bytes .. s:sub(at + #bytes + 1) end
local arraysAt = 8 + 4  -- after the header and the first long: grd_column_arrays
for i, c in ipairs{
  {"empty", ""},
  {"wrong tag", "XRD " .. block:sub(5)},
  {"version 2", patch(block, 4, "\0\2")},
  {"cut in the middle", block:sub(1, #block // 2)},
  {"one byte short", block:sub(1, #block - 1)},
  {"array count beyond the block", patch(block, arraysAt + 1, string.pack(">i4", 0x7FFFFFF0))},
  {"negative array count", patch(block, arraysAt + 1, string.pack(">i4", -2))},
} do
  local a = win:area{kind = "grid", name = "Bad" .. i, rect = {10, 10, 200, 380}, properties = c[2]}
  local _, s = grd.SaveSettings(a, "")
  same(s, plainSettings, c[1] .. ": a plain area")
end

-- A column count beyond the named arrays makes only the named columns.
local wide = patch(block, 6, string.pack(">i2", 200))
local w = win:area{kind = "grid", name = "Wide", rect = {10, 10, 200, 380}, properties = wide}
win:update()
local ww = {grd.GetColumnWidths(w, 1, 3)}
eq(ww[2] ~= 0 and ww[3] == 0, true, "columns only for the names given")

-- GW_FUZZ_SEEDS=folder keeps the blocks made here as seeds of the fuzz target.
local seeds = os.getenv("GW_FUZZ_SEEDS")
if seeds then
  for name, bytes in pairs{edited = block, wide = wide} do
    local f = assert(io.open(seeds .. "/gridora_properties_fuzz/" .. name .. ".bin", "wb"))
    f:write(bytes)
    f:close()
  end
end

win:close()
editor:close()
t.done("properties dialog")
