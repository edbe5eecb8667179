-- What a careless or hostile script does to the host: each case ends in a
-- Lua error naming the culprit, never a crash, a hang, a leak or silence.
local function expect_error(pattern, f, ...)
  local ok, err = pcall(f, ...)
  assert(not ok, "an error was expected for: " .. pattern)
  assert(tostring(err):find(pattern, 1, true), "unexpected error: " .. tostring(err) .. "\n  wanted: " .. pattern)
end

-- Array methods called with a dot instead of a colon, or on something else.
local a = host.array("aHostile", "longint", {1, 2, 3})
local mt = getmetatable(a)
for _, case in ipairs{
  {"values", function() return a.values() end},
  {"kind", function() return a.kind() end},
  {"resize", function() return a.resize(4) end},
  {"selected", function() return a.selected(1) end},
  {"bytes", function() return a.bytes("x") end},
  {"__len", function() return mt.__len({}) end},
  {"__index", function() return mt.__index(nil, 1) end},
  {"__newindex", function() return mt.__newindex(5, 1, 1) end},
  {"__tostring", function() return mt.__tostring(true) end},
} do
  expect_error("array " .. case[1] .. ": called on", case[2])
end
mt.__gc({})  -- a finaliser given anything else does nothing
assert(#a == 3 and a:values()[3] == 3, "the array is unharmed")

-- ipairs over a host array stops at its end; reading past it gives nil,
-- writing past it (or reading below 0) stays an error.
local seen = {}
for i, v in ipairs(a) do seen[i] = v end
assert(#seen == 3 and seen[3] == 3, "ipairs saw " .. #seen .. " elements")
assert(a[4] == nil and a[1000] == nil)
expect_error("index 4 is outside 0..3", function() a[4] = 1 end)
expect_error("index -1 is outside 0..3", function() return a[-1] end)
local rows = host.array("aHostileRows", "2d", {{1}, {2, 3}}, "longint")
local n = 0
for _, row in ipairs(rows) do n = n + #row end
assert(n == 3, "ipairs over a 2d array and its rows")

-- Argument errors name the function, with or without a call site name.
expect_error("bad argument #2 to 'host.array' (string expected, got nil)", host.array, "aName", nil)
expect_error("bad argument #1 to 'host.set' (string expected, got table)", function() host.set({}, 1) end)
expect_error("bad argument #1 to 'resize' (number expected, got string)", function() a:resize("x") end)
expect_error("bad argument #1 to 'db.load'", db.load, nil, 1)

-- Durations that never end, or run backwards, are refused.
for _, f in ipairs{host.sleep, host.yield} do
  for _, t in ipairs{1 / 0, -1 / 0, 0 / 0, -1} do
    expect_error("ticks must be a finite number, 0 or more", f, t)
  end
end
host.sleep(0)

-- Option tables take only their own keys, of the right kinds.
expect_error('host.info: unknown option "flag" (accepted: flags, version, folder, parameter91, formpage)',
             host.info, {flag = 1})
expect_error("host.info: version must be an integer", host.info, {version = "7"})
expect_error("host.info: folder must be a string", host.info, {folder = 7})
assert(host.info{version = 0x720}.version == 0x720)
expect_error("host.info: formpage must be an integer", host.info, {version = 0x800, formpage = "x"})
assert(host.info().version == 0x720, "a refused host.info changes nothing")
expect_error('db.table("T"): unknown key "idx" in a field entry', db.table, "T", {{"Code", "alpha", 10, idx = true}})
expect_error("unknown key 4 in a field entry", db.table, "T", {{"Code", "alpha", 10, 5}})
expect_error("a table that is neither a date", host.set, "vDay", {dya = 1, month = 2, year = 2003})

-- Record numbers beyond the 32-bit range are not wrapped onto others.
db.table("Hostile", {{"Code", "alpha", 10}})
db.insert("Hostile", {Code = "first"})
db.insert("Hostile", {Code = "short"})
db.all("Hostile")
for _, bad in ipairs{2 ^ 32 + 2, 0, -1, 2 ^ 31} do
  expect_error("a record number 1..2147483647 expected", db.load, "Hostile", math.tointeger(bad))
end
db.load("Hostile", 2)
assert(db.current("Hostile").Code == "short")

-- Caught argument errors leak nothing (the sanitizer build's leak check
-- runs at exit): the errors come after the function built C++ objects.
local long = "aNameLongerThanTheSmallStringBuffer"
local t = plugin("testplug")
for _ = 1, 10000 do
  pcall(t.Concat, 2, long, {})
  pcall(host.array, long, nil)
  pcall(host.array, long, "string", {}, "x")
  pcall(host.set, long, function() end)
end
print("hostile: ok")
