-- Windows and areas driven carelessly: bad option tables, huge windows,
-- closes during events, events that feed themselves. Runs with gridora.
local function expect_error(pattern, f, ...)
  local ok, err = pcall(f, ...)
  assert(not ok, "an error was expected for: " .. pattern)
  assert(tostring(err):find(pattern, 1, true), "unexpected error: " .. tostring(err) .. "\n  wanted: " .. pattern)
end
local grd = plugin("gridora")
local R = {100, 100, 400, 500}

-- Option tables: unknown keys, missing required keys, wrong kinds.
for _, case in ipairs{
  {'host.window: unknown option "width" (accepted: title, rect, design)', host.window, {width = 321, rect = R}},
  {'host.window: unknown option "titel"', host.window, {titel = "x", rect = R}},
  {"host.window: rect = {top, left, bottom, right} is required", host.window, {title = "x"}},
  {"host.window: title must be a string", host.window, {title = 5, rect = R}},
  {"host.window: a window of 32767 x 32767 pixels; each side must be 1..4096", host.window, {rect = {0, 0, 32767, 32767}}},
  {"host.window: a window of 0 x 10 pixels", host.window, {rect = {0, 0, 10, 0}}},
} do
  expect_error(case[1], case[2], case[3])
end
local big = host.window{rect = {0, 0, 4096, 4096}}  -- the largest allowed
big:close()
local gc = getmetatable(big).__gc
gc(big); gc(big); gc({})  -- a finaliser called by hand, twice, or on anything else
assert(not pcall(function() return big:close() end), "a finished window has no methods")

local win = host.window{title = "Hostile", rect = R}
local g1 = win:area{kind = "grid", name = "Grid1", rect = {10, 10, 150, 300}}
for _, case in ipairs{
  {'win:area: unknown option "colour" (accepted: kind, name, rect, properties, on_event)', {name = "G", rect = {1, 1, 5, 5}, colour = 1}},
  {"win:area: name (a string) is required", {rect = {1, 1, 5, 5}}},
  {"win:area: rect = {top, left, bottom, right} is required", {name = "G"}},
  {'win:area: the window already has an area named "Grid1"', {name = "Grid1", rect = {160, 10, 290, 300}}},
} do
  expect_error(case[1], win.area, win, case[2])
end
expect_error('win:rect: unknown option "colour" (accepted: color, pen, mode, font, size, style)',
             win.rect, win, {1, 1, 5, 5}, "paint", {colour = {1, 2, 3}})
expect_error("win:line: style pen must be a number", win.line, win, 1, 1, 5, 5, {pen = "thick"})
expect_error('win:textbox: unknown option "justify"', win.textbox, win, {1, 1, 50, 50}, "x", {justify = 1})
win:textbox({1, 1, 50, 50}, "x", {just = 1})
expect_error("bad argument #1 to 'window:close' (plughost.window expected, got no value)", win.close)
expect_error("calling 'close' on bad self", function() local t = {close = win.close}; return t:close() end)

-- Reading what the plug-ins showed does not clear it unless asked to.
grd.SetRowCount(0, 3)
local shown = #host.alerts()
assert(shown > 0 and #host.alerts() == shown and #host.alerts(true) == shown and #host.alerts() == 0)
local beeps = host.beeps()
assert(host.beeps() == beeps and host.beeps(true) == beeps and host.beeps() == 0)

host.array("aFruit", "text", {"Apple", "Pear"})
assert(grd.SetColumnArraysByName(g1, 1, 1, "aFruit") == 0)

-- Methods that send events back to their own window end with a clear error.
local entered = 0
host.method("OnEnter", function() entered = entered + 1; win:deactivate() end)
host.method("OnExit", function() win:activate(); return true end)
grd.SetAreaMethods(g1, "OnEnter", "OnExit")
win:update()
expect_error("events nested 8 deep in one window", win.activate, win)
assert(entered > 1 and entered <= 8, "entered " .. entered .. " times")

-- Another process closes the window while an entry method sleeps during
-- the activate event: the close waits for the event to return. (Each side
-- waits for the other, so the test holds however the processes are timed.)
local order, closed, close_error, open_after_close = {}, false, nil, nil
host.method("OnEnter", function()
  order[#order + 1] = "enter"
  repeat host.sleep(1) until closed
  order[#order + 1] = "woke"
  win:update()  -- the window is still there for the rest of the event
end)
grd.SetAreaMethods(g1, "OnEnter", "")
win:deactivate()
host.process("closer", function()
  while #order == 0 do host.yield() end
  close_error = select(2, pcall(win.close, win))
  open_after_close = pcall(win.port, win)
  closed = true
end)
win:activate()
assert(close_error == nil, "another process's close refused: " .. tostring(close_error))
assert(table.concat(order, " ") == "enter woke", "the close was not deferred")
assert(open_after_close == false, "the window is closed to the process that closed it")
expect_error("the window is closed", win.port, win)

-- From inside its own event, a window refuses to close.
local win2 = host.window{title = "Second", rect = R}
local g2 = win2:area{kind = "grid", name = "Grid2", rect = {10, 10, 150, 300}}
assert(grd.SetColumnArraysByName(g2, 1, 1, "aFruit") == 0)
local refused
host.method("OnEnter2", function() refused = select(2, pcall(win2.close, win2)) end)
grd.SetAreaMethods(g2, "OnEnter2", "")
win2:update()
win2:activate()
assert(refused and refused:find("in use by a call of this process into its areas", 1, true), tostring(refused))
win2:close()
print("forms hostile: ok")
