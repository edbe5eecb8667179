-- host.on_menu answers the next pop-up: the menu table it sees, choices in
-- submenus three levels deep, disabled items, cancelling and bad answers.
local t = plugin("testplug")

local function expect_error(pattern, f, ...)
  local ok, err = pcall(f, ...)
  assert(not ok, "expected an error matching " .. pattern)
  assert(tostring(err):find(pattern, 1, true), tostring(err))
end

local seen
host.on_menu(function(menu) seen = menu; return 1 end)
assert(t.PopUp("Alpha!\18;(Beta;-;Gamma/G;More", "One;(Two;Deeper", "Deep one;Deep two") == (100 << 16 | 1))
assert(seen.id == 100 and not seen.defined)
assert(#seen.items == 5)
assert(seen.items[1].text == "Alpha" and seen.items[1].checked and seen.items[1].enabled)
assert(not seen.items[2].enabled and seen.items[3].separator)
assert(seen.items[4].cmd == "G" and seen.items[4].text == "Gamma")
local sub = seen.items[5].submenu
assert(sub.id == 101 and sub.items[3].submenu.id == 102 and sub.items[3].submenu.items[2].text == "Deep two")

-- The hook answers one pop-up only; without it the mouse decides (here it is
-- up, away from the menu: nothing).
assert(t.PopUp("Alpha", "", "") == 0)

local cases = {
  {{5, {3, 2}}, 102 << 16 | 2, "three levels deep"},
  {{5, {1}}, 101 << 16 | 1, "second level"},
  {{2}, 0, "a disabled item chooses nothing"},
  {{5, {2}}, 0, "a disabled submenu item"},
  {{5}, 0, "an item that opens a submenu"},
  {{0}, 0, "cancelled"},
}
for _, c in ipairs(cases) do
  host.on_menu(function() return table.unpack(c[1]) end)
  local got = t.PopUp("Alpha;(Beta;-;Gamma/G;More", "One;(Two;Deeper", "Deep one;Deep two")
  assert(got == c[2], c[3] .. ": " .. tostring(got))
end

expect_error("host.on_menu: argument 1 must be a function or nil", host.on_menu, 3)
host.on_menu(function() return 9 end)
expect_error("item 9 is not in menu 100 (1 items)", t.PopUp, "Alpha", "", "")
host.on_menu(function() return 1, {1} end)
expect_error("item 1 of menu 100 opens no submenu", t.PopUp, "Alpha", "", "")
host.on_menu(function() error("boom") end)
expect_error("host.on_menu function failed", t.PopUp, "Alpha", "", "")
host.on_menu(function() return "x" end)
expect_error("must return an item number", t.PopUp, "Alpha", "", "")
print("menus ok")
