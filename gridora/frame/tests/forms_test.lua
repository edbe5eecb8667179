-- Grid and drop areas on a form of the replacement host, driven by events.
local function check(ok, what)
  if not ok then error("check failed: " .. what, 2) end
end

local grd = plugin("gridora")
local win = host.window{title = "Orders", rect = {100, 100, 400, 500}}
local g1 = win:area{kind = "grid", name = "Grid1", rect = {10, 10, 150, 300}}
local g2 = win:area{kind = "grid", name = "Grid2", rect = {160, 10, 290, 300}}
local drop = win:area{kind = "drop", name = "Drop1", rect = {10, 310, 100, 390}}
check(g1 ~= 0 and g2 ~= 0 and drop ~= 0, "areas have references")
check(g1 ~= g2 and g2 ~= drop, "references differ")
-- First display reports event 0 without waking the host.
check(host.get("GridoEvt") == 0, "GridoEvt after the first display")
check(win:last_event() == nil, "no wake-up yet")

-- Area events answered through the event record.
check(win:send(g1, 603) == 603, "grid areas have advanced properties")
check(win:send(drop, 603) == 0, "drop areas have none")
check(win:send(g1, 26) == 102, "form editor placeholder")

-- Until its first layout an area drops everything but updates, the command
-- key included: the key comes back as it was sent.
win:activate()
win:update()
win:idle()
win:click(20, 20)
check(win:key("\\", 0x100) == 92, "wake-up key dropped before the first layout")

-- Commands take the form variable's value; anything else is one alert.
local before = #host.alerts()
grd.SetRowCount(g1, 3)
check(#host.alerts() == before, "a live grid area is accepted")
grd.SetRowCount(drop, 3)
grd.SetRowCount(0, 3)
local shown = host.alerts()
check(#shown == before + 2, "two rejected commands, two alerts")
check(shown[#shown]:find("SetRowCount : the area is not a valid block", 1, true), shown[#shown])
check(shown[#shown - 1]:find("SetRowCount : the block is not a grid area", 1, true), shown[#shown - 1])
-- The test runs in its build folder, with no WIN4DX below it: plughost
-- points the plug-in to the drag library beside it.
check(grd.IsDragAvailable() == 1, "the drag library is found from any folder")

-- An area moved and made shorter lays itself out again: it draws at its
-- new place and shows fewer rows, so scrolled to its last row its first
-- visible row comes later.
local rows = {}
for i = 1, 30 do rows[i] = "Row " .. i end
host.array("aRows", "text", rows)
check(grd.SetColumnArraysByName(g2, 1, 1, "aRows") == 0, "rows bound")
win:update()
grd.ScrollTo(g2, 30, 1)
win:update()
local tallFirst = grd.GetScrollPosition(g2)
win:move_area(g2, {200, 20, 270, 300})
win:update()
grd.ScrollTo(g2, 30, 1)
win:update()
local shortFirst = grd.GetScrollPosition(g2)
check(tallFirst > 1 and shortFirst > tallFirst, ("first visible row %d, then %d"):format(tallFirst, shortFirst))
-- A click just below the moved area's header picks its first visible row
-- (before the move the point was two rows further down).
win:click(30, 225)
check(win:received().last_click_area == g2, "the click reaches the moved area")
check(grd.GetCurrentRow(g2) == shortFirst, "the click picks the row drawn there: " .. grd.GetCurrentRow(g2))
win:deactivate()

-- A method the area runs during an event opens more areas in the same
-- window: the areas already there (whose rectangle, name and cell the
-- plug-in is using) stay where they are, and the window cannot close under
-- the event.
local opened, close_error = {}, nil
host.method("OnEnterGrid", function(name)
  for i = 1, 20 do
    opened[#opened + 1] = win:area{kind = i % 2 == 0 and "drop" or "grid", name = name .. i,
                                   rect = {200 + i, 310, 210 + i, 390}}
  end
  local ok, err = pcall(win.close, win)
  close_error = not ok and err
end)
host.array("aFruit", "text", {"Apple", "Pear"})
check(grd.SetColumnArraysByName(g1, 1, 1, "aFruit") == 0, "column bound")
grd.SetAreaMethods(g1, "OnEnterGrid", "")
win:update()
win:activate()
check(#opened == 20, "the method opened its areas")
check(close_error and close_error:find("in use by a call of this process", 1, true), "no closing during an event")
check(win:send(g1, 603) == 603 and win:send(opened[1], 603) == 603 and win:send(opened[2], 603) == 0,
      "old and new areas answer")
win:deactivate()

-- A method that fails during an event is reported by the call that sent it.
host.method("OnEnterGrid", function() error("entry refused") end)
local ok, err = pcall(win.activate, win)
check(not ok and err:find("win:activate: ExecuteStatement", 1, true) and err:find("entry refused", 1, true),
      tostring(err))
win:deactivate()
win:update()
win:close()
print("forms: ok")
