-- gwtest: the shared helpers of the Lua tests run by plughost.
-- gw_lua_test (cmake/helpers.cmake) puts this folder on the script's
-- package.path through LUA_PATH, so a test starts with
--   local t = require("gwtest")
--   local check, eq = t.check, t.eq
-- and ends with t.done("name").
--
-- t.check(ok, what)       counts a failure and prints "check failed: what"
--                         when ok is false or nil; the test goes on.
-- t.eq(got, want, what)   t.check(got == want, ...), with both values in the
--                         message.
-- t.same_bytes(got, want, what)  t.check(got == want, ...) for byte strings:
--                         the message names the offset of the first byte
--                         that differs.
-- t.shots(out)            a function shot(win, name): snapshots win to
--                         out/name.png and answers the file's path.
-- t.golden(dir, out)      a function compare(win, name): snapshots win to
--                         out/name.png and checks it against dir/name.png
--                         pixel for pixel; with GW_UPDATE_GOLDEN=1 the
--                         snapshot replaces the golden picture instead.
-- t.failures()            the number of failed checks so far.
-- t.done(name)            raises an error (the test fails) when any check
--                         failed, else prints "name: ok".
local M = {}

local failures = 0

function M.check(ok, what)
  if not ok then
    failures = failures + 1
    print("check failed: " .. what)
  end
end

function M.eq(got, want, what)
  M.check(got == want, string.format("%s: got %s, want %s", what, tostring(got), tostring(want)))
end

function M.same_bytes(got, want, what)
  if got == want then return end
  local at = 1
  while at <= math.min(#got, #want) and got:byte(at) == want:byte(at) do at = at + 1 end
  M.check(false, string.format("%s: %d and %d bytes, first difference at offset %d (%s, want %s)", what, #got, #want,
                               at - 1, tostring((got:byte(at))), tostring((want:byte(at)))))
end

function M.shots(out)
  return function(win, name)
    local file = out .. "/" .. name .. ".png"
    win:snapshot(file)
    return file
  end
end

function M.golden(dir, out)
  local update = os.getenv("GW_UPDATE_GOLDEN") == "1"
  local snapshot = M.shots(out)
  return function(win, name)
    local shot = snapshot(win, name)
    local ref = dir .. "/" .. name .. ".png"
    if update then
      local f = assert(io.open(shot, "rb"))
      local data = f:read("a")
      f:close()
      f = assert(io.open(ref, "wb"))
      f:write(data)
      f:close()
      return
    end
    local diff, err = host.png_diff(shot, ref)
    M.check(diff == 0, name .. ": " .. tostring(err or diff) .. " pixels differ from the golden picture")
  end
end

function M.failures() return failures end

function M.done(name)
  if failures > 0 then error(string.format("%s: %d checks failed", name, failures), 0) end
  print(name .. ": ok")
end

return M
