-- Drag and drop: rows, columns and cells dragged out of a grid area to
-- another grid area of the same window or of another window, to a drop area,
-- and within their own area; accepted or refused by drag codes; what the
-- Get... commands, the area events and the arrays say afterwards; the drop
-- feedback as the target shows it; and drags that meet a closed window or
-- rows taken away under them.
local grd = plugin("gridora")
local t = require("gwtest")
local check, eq = t.check, t.eq
local compare = t.golden(arg[1], arg[2])

eq(grd.IsDragAvailable(), 1, "the drag library is loaded")

-- Window 1 holds grid areas A (left) and B (right) and drop area D below
-- them; window 2, to the right of it, holds grid area C. Each list starts
-- at y 28 with rows 15 pixels high; A has two columns, 80 and 60 pixels
-- wide (x 10..90 and 90..150), C two of 60 and 40, B one as wide as its
-- list. ROW(r) is the middle of row r, GAP(r) just under the top of row r
-- (a drop there goes before row r).
local function ROW(r) return 28 + 15 * (r - 1) + 7 end
local function GAP(r) return 28 + 15 * (r - 1) + 2 end
local HY = 18
local seq = 0
local function form(setup, rowsOfB)
  seq = seq + 1
  local p = "f" .. seq
  local bs = {}
  for i = 1, rowsOfB or 3 do bs[i] = "b" .. i end
  local f = {
    a = host.array(p .. "A", "string", {"a1", "a2", "a3", "a4"}, 16),
    n = host.array(p .. "N", "longint", {1, 2, 3, 4}),
    b = host.array(p .. "B", "string", bs, 16),
    c = host.array(p .. "C", "string", {"c1", "c2"}, 16),
    m = host.array(p .. "M", "longint", {10, 20}),
  }
  f.w1 = host.window{title = "Drag " .. seq, rect = {40, 40, 340, 440}}
  f.w2 = host.window{title = "Other " .. seq, rect = {40, 500, 340, 900}}
  f.A = f.w1:area{kind = "grid", name = "A", rect = {10, 10, 110, 190}}
  f.B = f.w1:area{kind = "grid", name = "B", rect = {10, 210, 110, 390}}
  f.D = f.w1:area{kind = "drop", name = "D", rect = {150, 10, 250, 190}}
  f.C = f.w2:area{kind = "grid", name = "C", rect = {10, 10, 110, 190}}
  grd.SetColumnArraysByName(f.A, 1, 2, p .. "A", p .. "N")
  grd.SetColumnWidths(f.A, 1, 2, 80, 60)
  grd.SetColumnArraysByName(f.B, 1, 1, p .. "B")
  grd.SetColumnArraysByName(f.C, 1, 2, p .. "C", p .. "M")
  grd.SetColumnWidths(f.C, 1, 2, 60, 40)
  if setup then setup(f) end
  for _, w in ipairs{f.w2, f.w1} do
    w:update()
    w:activate()
  end
  return f
end
-- Closes both windows (a test may have closed window 2: its port then
-- raises an error).
local function close(f)
  f.w1:close()
  if pcall(f.w2.port, f.w2) then f.w2:close() end
end
local function rowCodes(f) grd.SetSourceDragCodes(f.A, 1, "Rows") end
local function values(arr) return table.concat(arr:values(), ",") end

-- name, setup, action, then what A says of its drag (source row and column,
-- the accepting area's name), what each target says (drop kind, drop row,
-- drop column) and the area events reported (nil: none).
local cases = {
  {"rows to another grid, codes in another case",
   function(f) rowCodes(f); grd.SetDestinationDragCodes(f.B, 1, "ROWS") end,
   function(f) f.w1:drag(50, ROW(1), 250, ROW(2)) end,
   {row = 1, dest = "B"}, {B = {1, 2, 1}}, {A = -5, B = -5}},
  {"rows refused: no code in common",
   function(f) rowCodes(f); grd.SetDestinationDragCodes(f.B, 1, "lines") end,
   function(f) f.w1:drag(50, ROW(1), 250, ROW(2)) end,
   {row = 1}, {B = {0, 1, 1}}, {A = 1}},
  {"codes cut to 15 characters match as cut",
   function(f)
     grd.SetSourceDragCodes(f.A, 1, "x", "ABCDEFGHIJKLMNOPQRST")
     grd.SetDestinationDragCodes(f.B, 1, "abcdefghijklmnoXYZ")
   end,
   function(f) f.w1:drag(50, ROW(2), 250, ROW(3)) end,
   {row = 2, dest = "B"}, {B = {1, 3, 1}}, {A = -5, B = -5}},
  {"rows to a drop area",
   function(f) rowCodes(f); grd.SetDropAreaCodes(f.D, "other", "rows") end,
   function(f) f.w1:drag(50, ROW(3), 100, 200) end,
   {row = 3, dest = "D"}, {}, {A = -5}},
  {"a drop area with no codes refuses",
   rowCodes,
   function(f) f.w1:drag(50, ROW(3), 100, 200) end,
   {row = 1}, {}, {A = 1}},
  {"rows to a grid of another window",
   function(f) rowCodes(f); grd.SetDestinationDragCodes(f.C, 1, "rows") end,
   function(f) host.drag(f.w1, 50, ROW(2), f.w2, 50, ROW(3)) end,
   {row = 2, dest = "C"}, {C = {1, 3, 1}, B = {0, 1, 1}}, {A = -5, C = -5}},
  {"rows refused by a grid of another window",
   function(f) rowCodes(f); grd.SetDestinationDragCodes(f.C, 1, "lines") end,
   function(f) host.drag(f.w1, 50, ROW(2), f.w2, 50, ROW(3)) end,
   {row = 1}, {C = {0, 1, 1}}, {A = 1}},
  {"a target takes a drag as the first kind whose codes match",
   function(f) rowCodes(f); grd.SetDestinationDragCodes(f.C, 2, "rows") end,
   function(f) host.drag(f.w1, 50, ROW(2), f.w2, 50, ROW(3)) end,
   {row = 2, dest = "C"}, {C = {2, 1, 1}}, {A = -5, C = -7}},
  {"a column from the header to another grid",
   function(f)
     grd.SetSourceDragCodes(f.A, 2, "col")
     grd.SetDestinationDragCodes(f.B, 1, "col")
     grd.SetDestinationDragCodes(f.B, 2, "col")
   end,
   function(f) f.w1:drag(120, HY, 230, ROW(1)) end,
   {column = 2, dest = "B"}, {B = {1, 1, 1}}, {A = -7, B = -5}},
  {"a column without user sort, right of the target's last column",
   function(f)
     grd.SetSortOptions(f.A, 0, 0, 0, "", 0, 0)
     grd.SetSourceDragCodes(f.A, 2, "col")
     grd.SetDestinationDragCodes(f.C, 2, "col")
   end,
   function(f) host.drag(f.w1, 50, HY, f.w2, 150, ROW(1)) end,
   {column = 1, dest = "C"}, {C = {2, 1, 3}}, {A = -7, C = -7}},
  {"a cell to another grid",
   function(f)
     grd.SetCellSelection(f.A, 1, 0, 1)
     grd.SetSourceDragCodes(f.A, 3, "cell")
     grd.SetDestinationDragCodes(f.B, 3, "cell")
   end,
   function(f) f.w1:drag(120, ROW(2), 250, ROW(3)) end,
   {row = 2, column = 2, dest = "B"}, {B = {3, 3, 1}}, {A = -8, B = -8}},
  {"the row under the pointer as the target",
   function(f)
     rowCodes(f)
     grd.SetDestinationDragCodes(f.B, 1, "rows")
     grd.SetDragOptions(f.B, 0, 30, 0, 1)
   end,
   function(f) f.w1:drag(50, ROW(4), 250, ROW(2)) end,
   {row = 4, dest = "B"}, {B = {1, 2, 1}}, {A = -5, B = -5}},
  {"option-key drags: a plain drag only selects",
   function(f)
     rowCodes(f)
     grd.SetDestinationDragCodes(f.B, 1, "rows")
     grd.SetDragOptions(f.A, 1, 30, 0, 0)
   end,
   function(f) f.w1:drag(50, ROW(2), 250, ROW(2)) end,
   {row = 1}, {B = {0, 1, 1}}, {A = 1}},
  {"option-key drags: with option",
   function(f)
     rowCodes(f)
     grd.SetDestinationDragCodes(f.B, 1, "rows")
     grd.SetDragOptions(f.A, 1, 30, 0, 0)
   end,
   function(f) f.w1:drag(50, ROW(2), 250, ROW(2), "option") end,
   {row = 2, dest = "B"}, {B = {1, 2, 1}}, {A = -5, B = -5}},
  {"several selected rows go together",
   function(f)
     rowCodes(f)
     grd.SetDestinationDragCodes(f.B, 1, "rows")
     grd.SetRowOptions(f.A, 1, 0, 0, 0, 0, 0)
     grd.SetDragOptions(f.A, 0, 30, 1, 0)
   end,
   function(f)
     f.w1:click(50, ROW(2))
     f.w1:click(50, ROW(4), "shift")
     f.w1:drag(50, ROW(3), 250, ROW(1))
   end,
   {row = 3, dest = "B", selected = "2,3,4"}, {B = {1, 1, 1}}, {A = -5, B = -5}},
}

for _, c in ipairs(cases) do
  local name, setup, action, source, targets, events = table.unpack(c)
  local f = form(setup)
  action(f)
  eq(grd.GetDragSourceRow(f.A), source.row or 1, name .. ": source row")
  eq(grd.GetDragSourceColumn(f.A), source.column or 1, name .. ": source column")
  local dest, value = grd.GetDragDestination(f.A)
  eq(dest, source.dest and f[source.dest] or 0, name .. ": destination")
  eq(value, source.dest and 1 or 0, name .. ": destination value")
  for area, want in pairs(targets) do
    local got = {grd.GetDropKind(f[area]), grd.GetDropRow(f[area]), grd.GetDropColumn(f[area])}
    eq(table.concat(got, ","), table.concat(want, ","), name .. ": kind, row, column of " .. area)
  end
  for _, area in ipairs{"A", "B", "C"} do
    local win = area == "C" and f.w2 or f.w1
    eq(win:last_event(f[area]), events[area], name .. ": event of " .. area)
  end
  if source.selected then
    local rows = host.array("sel" .. seq, "integer", {})
    grd.GetSelectedRows(f.A, rows)
    eq(values(rows), source.selected, name .. ": selection kept")
  end
  eq(values(f.a) .. "|" .. values(f.b), "a1,a2,a3,a4|b1,b2,b3", name .. ": no data moved")
  close(f)
end

-- Within its own area a row moves with the data of every column; the drag
-- is reported once. Dropped on the gap just below itself it does nothing.
do
  local cases = {
    -- name, from row, drop y, values after, event
    {"row 1 below row 3", 1, GAP(4), "a2,a3,a1,a4|2,3,1,4", -5},
    {"row 4 above row 2", 4, GAP(2), "a1,a4,a2,a3|1,4,2,3", -5},
    {"row 2 on the gap below itself: only the click", 2, GAP(3), "a1,a2,a3,a4|1,2,3,4", 1},
  }
  for _, c in ipairs(cases) do
    local name, from, y, want, event = table.unpack(c)
    local f = form(function(f) rowCodes(f); grd.SetDestinationDragCodes(f.A, 1, "rows") end)
    f.w1:drag(50, ROW(from), 50, y)
    eq(values(f.a) .. "|" .. values(f.n), want, name .. ": arrays")
    eq(f.w1:last_event(f.A), event, name .. ": event")
    eq(f.w1:last_event(f.B), nil, name .. ": no event elsewhere")
    eq(grd.GetDragDestination(f.A), f.A, name .. ": the area took its own drop")
    close(f)
  end
end

-- A column dropped right of the last one in its own area moves there with
-- its width; a cell dropped on itself is not reported.
do
  local f = form(function(f)
    grd.SetSourceDragCodes(f.A, 2, "col")
    grd.SetDestinationDragCodes(f.A, 2, "col")
  end)
  f.w1:drag(50, HY, 160, ROW(1))
  f.w1:update()
  local w1, w2 = grd.GetColumnWidths(f.A, 1, 2)
  eq(w1 .. "," .. w2, "60,80", "column moved: widths follow")
  eq(f.w1:last_event(f.A), -7, "column moved: reported")
  close(f)

  f = form(function(f)
    grd.SetCellSelection(f.A, 1, 0, 1)
    grd.SetSourceDragCodes(f.A, 3, "cell")
    grd.SetDestinationDragCodes(f.A, 3, "cell")
  end)
  f.w1:drag(50, ROW(2), 60, ROW(2) + 4)
  eq(grd.GetDragDestination(f.A), f.A, "cell on itself: taken")
  eq(f.w1:last_event(f.A), 1, "cell on itself: only the click is reported")
  f.w1:drag(50, ROW(2), 120, ROW(3))
  eq(f.w1:last_event(f.A), -8, "cell on another cell of the area: reported")
  eq(grd.GetDropRow(f.A) .. "," .. grd.GetDropColumn(f.A), "3,2", "cell on another cell: where")
  close(f)
end

-- Where the margins of two accepting areas overlap, the first area shows the
-- feedback and takes the drop; the other reports nothing.
do
  local f = form(function(f)
    grd.SetSourceDragCodes(f.C, 1, "rows")
    grd.SetDestinationDragCodes(f.A, 1, "rows")
    grd.SetDestinationDragCodes(f.B, 1, "rows")
  end)
  host.drag(f.w2, 50, ROW(1), f.w1, 195, ROW(2))
  eq(grd.GetDragDestination(f.C), f.A, "two takers: the first takes the drop")
  eq(f.w1:last_event(f.A), -5, "two takers: the first reports it")
  eq(f.w1:last_event(f.B), nil, "two takers: the other reports nothing")
  close(f)
end

-- Near the bottom edge of a list the target scrolls one row per step.
do
  local f = form(function(f)
    rowCodes(f)
    grd.SetDestinationDragCodes(f.B, 1, "rows")
  end, 20)
  f.w1:mouse_down(50, ROW(1))
  f.w1:mouse_move(250, ROW(2))
  for _ = 1, 30 do f.w1:mouse_move(250, 112) end  -- in the margin below B's list
  f.w1:mouse_up(250, 112)
  eq(grd.GetDropRow(f.B), 21, "scrolled to the end: the drop goes after the last row")
  eq(f.w1:last_event(f.B), -5, "scrolled drop reported")
  close(f)
end

-- Bad input. A window closed while the drag is over it takes nothing; rows
-- taken away by another process during a drag inside their area are not
-- moved, and the area still draws. Both report what happened and nothing
-- else.
do
  local f = form(function(f) rowCodes(f); grd.SetDestinationDragCodes(f.C, 1, "rows") end)
  local closed = false
  host.process("closer", function()
    while not closed do
      if grd.GetDropKind(f.C) == 1 then
        f.w2:close()
        closed = true
      end
      host.yield()
    end
  end)
  host.drag(f.w1, 50, ROW(1), f.w2, 50, ROW(2), nil, 20)
  check(closed, "closed window: closed during the drag")
  eq(grd.GetDragDestination(f.A), 0, "closed window: no destination")
  eq(f.w1:last_event(f.A), 1, "closed window: only the click is reported")
  f.w1:close()

  -- The source window itself closed by another process while a row is
  -- dragged within its area: the window leaves the screen at once, the drop
  -- lands nowhere, nothing moves, and the window closes when the drag ends.
  f = form(function(f)
    rowCodes(f)
    grd.SetDestinationDragCodes(f.A, 1, "rows")
  end)
  local sourceClosed = false
  host.process("source closer", function()
    while not sourceClosed do
      if grd.GetDropKind(f.A) == 1 then
        f.w1:close()
        sourceClosed = true
      end
      host.yield()
    end
  end)
  f.w1:drag(50, ROW(1), 50, GAP(4), nil, 20)
  check(sourceClosed, "closed source: closed during the drag")
  eq(values(f.a) .. "|" .. values(f.n), "a1,a2,a3,a4|1,2,3,4", "closed source: nothing moved")
  eq(f.w1:received().destroys, 3, "closed source: its areas went when the drag ended")
  close(f)

  -- Two interprocess arrays; the other process shortens the second while a
  -- row of the first is dragged within the area.
  local names = host.array("<>dragNames", "string", {"s1", "s2", "s3", "s4"}, 16)
  local numbers = host.array("<>dragNumbers", "longint", {1, 2, 3, 4})
  local win = host.window{title = "Shrink", rect = {40, 40, 240, 240}}
  local g = win:area{kind = "grid", name = "G", rect = {10, 10, 110, 190}}
  grd.SetColumnArraysByName(g, 1, 2, "<>dragNames", "<>dragNumbers")
  grd.SetSourceDragCodes(g, 1, "rows")
  grd.SetDestinationDragCodes(g, 1, "rows")
  win:update()
  local shrunk = false
  host.process("shrinker", function()
    while not shrunk do
      if grd.GetDropKind(g) == 1 then
        numbers:resize(1)
        shrunk = true
      end
      host.yield()
    end
  end)
  win:drag(50, ROW(1), 50, GAP(4), nil, 20)
  check(shrunk, "rows taken away: during the drag")
  eq(win:last_event(g), -5, "rows taken away: the drop is reported")
  eq(grd.GetDragSourceRow(g), 1, "rows taken away: the source row")
  eq(values(names) .. "|" .. values(numbers), "s1,s2,s3,s4|1", "rows taken away: nothing moved")
  win:update()
  win:close()
end

-- The feedback as a target shows it during a drag (a second process takes
-- the picture while the drag is under way): the triangle at the gap where
-- the rows would go, the frame around the target row, the drop area
-- inverted.
do
  local shots = {
    {"drag_row_gap", function(f) grd.SetDestinationDragCodes(f.B, 1, "rows") end, 250, ROW(2) + 3},
    {"drag_row_target", function(f)
       grd.SetDestinationDragCodes(f.B, 1, "rows")
       grd.SetDragOptions(f.B, 0, 30, 0, 1)
     end, 250, ROW(2)},
    {"drag_drop_area", function(f) grd.SetDropAreaCodes(f.D, "rows") end, 100, 200},
    {"drag_column_gap", function(f)
       grd.SetSourceDragCodes(f.A, 2, "rows")
       grd.SetDestinationDragCodes(f.C, 2, "rows")
     end, 80, ROW(2), "C", HY},
    {"drag_cell_target", function(f)
       grd.SetCellSelection(f.A, 1, 0, 1)
       grd.SetSourceDragCodes(f.A, 3, "rows")
       grd.SetDestinationDragCodes(f.C, 3, "rows")
     end, 90, ROW(2), "C"},
  }
  for _, s in ipairs(shots) do
    local name, setup, x, y, other, fromY = table.unpack(s)
    local f = form(function(f) rowCodes(f); setup(f) end)
    -- The press starts in window 1; for a target in window 2 (460 pixels to
    -- the right) the pointer then stays over that window.
    local win = other and f.w2 or f.w1
    if other then x = x + 460 end
    local taken, turns = false, 0
    host.process("camera", function()
      while not taken do
        turns = turns + 1
        if turns >= 14 then
          compare(win, name)
          taken = true
        end
        host.yield()
      end
    end)
    f.w1:mouse_down(50, fromY or ROW(1))
    f.w1:mouse_move(x, y)
    for _ = 1, 20 do f.w1:mouse_move(x, y) end
    f.w1:mouse_up(x, y)
    check(taken, name .. ": taken during the drag")
    close(f)
  end
end

-- host.drag checks its arguments.
do
  local w1 = host.window{title = "Args", rect = {40, 40, 140, 140}}
  local w2 = host.window{title = "Closed", rect = {40, 200, 140, 300}}
  w2:close()
  local bad = {
    {{w1, 1, 2}, "bad argument #4 to 'host.drag'"},
    {{w1, 1, 2, w2, 3, 4}, "host.drag: the second window is closed"},
    {{w1, 1, 2, w1, 3, 4, "hyper"}, "host.drag: unknown modifier \"hyper\""},
    {{w1, 1, 2, w1, 3, 4, nil, 0}, "host.drag: steps must be 1..10000"},
    {{7, 1, 2, w1, 3, 4}, "bad argument #1 to 'host.drag'"},
  }
  for _, c in ipairs(bad) do
    local ok, err = pcall(host.drag, table.unpack(c[1], 1, 8))
    check(not ok and tostring(err):find(c[2], 1, true), "host.drag error: " .. tostring(err))
  end
  w1:close()
end

t.done("drag and drop")
