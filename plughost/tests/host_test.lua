-- The host through the test plug-in: every parameter kind, variables and
-- arrays, methods called by statement texts, processes and the database.
local t = plugin("testplug")

local function expect_error(pattern, f, ...)
  local ok, err = pcall(f, ...)
  assert(not ok, "an error was expected")
  assert(tostring(err):find(pattern, 1, true), "unexpected error: " .. tostring(err))
end

-- Parameter kinds and results.
assert(t.AddInts(2, 40) == 42)
assert(t.call(1, 2, 40) == 42)                     -- by number
assert(t.Half(3) == 1.5)
assert(t.Upper("abc") == "ABC")
assert(t.Reverse("hello") == "olleh")
assert(t.AppendText("ab", "cd") == "abcd")        -- var text comes back
assert(t.BlobReverse("\0\1\2") == "\2\1\0")        -- var blob
assert(t.PictureSize("12345") == 5)
assert(t.NextYear({day = 29, month = 2, year = 2024}).year == 2025)
local q, r = t.DivMod(17, 5)                       -- out parameters
assert(q == 3 and r == 2)
assert(t.Concat(2, "a", "b", "c") == "ab")
assert(t.Concat(3, "a") == "a")                    -- repeats not given are empty
expect_error("testplug.AddInts: parameter 1: value 70000 is outside -32768..65535", t.AddInts, 70000, 1)
assert(t.AddInts(40000, 0) == 40000 - 65536)             -- the same 16 bits, read signed
expect_error("testplug.Upper: parameter 1", t.Upper, string.rep("x", 256))
expect_error("parameter 1: a date", t.NextYear, "tomorrow")
expect_error("no command named Nope", function() return t.Nope end)
expect_error("arguments given", t.Half, 1, 2)

-- Arrays by reference: the plug-in resizes a host array in place.
local a = host.array("aSquares", "longint", {1, 2, 3})
assert(t.SumArray(a) == 6 and t.SumArray({5, 6}) == 11)
t.Squares(a, 4)
assert(#a == 4 and a[4] == 16)
local kind, count = t.VarInfo(a)
assert(kind == 16 and count == 4)
expect_error("a longint array expected", t.SumArray, host.array("aReal", "real", {1.5}))

-- Every array kind round-trips through Lua.
local kinds = {
  {"real", {1.5, -2}}, {"integer", {1, -2}}, {"longint", {70000, -1}},
  {"date", {{day = 1, month = 2, year = 2003}}}, {"text", {"x", ""}}, {"picture", {"\0\1"}},
  {"boolean", {true, false, true}},
}
for _, k in ipairs(kinds) do
  local arr = host.array("a_" .. k[1], k[1], k[2])
  assert(arr:kind() == k[1] and #arr == #k[2])
  for i, v in ipairs(arr:values()) do
    if type(v) == "table" then assert(v.year == k[2][i].year) else assert(v == k[2][i], k[1]) end
  end
end
local s = host.array("aNames", "string", {"ab", "c"}, 4)
assert(s:bytes() == "\4\0" .. "\0\0\0\0" .. "\2ab\0" .. "\1c\0\0")
expect_error("does not fit", function() s[1] = "toolong" end)
local b = host.array("aFlags", "boolean", {true, false, true})
assert(b:bytes() == "\10")                          -- elements 1 and 3: bits 1 and 3
local grid = host.array("a2", "2d", {{1, 2}, {3}}, "longint")
assert(#grid == 2 and #grid[1] == 2 and grid[2][1] == 3)
grid[2]:resize(3); grid[2][3] = 9
assert(grid[2]:values()[3] == 9)
b:resize(1); assert(#b == 1)
assert(a[5] == nil)                                   -- past the end reads nil
expect_error("index 5 is outside", function() a[5] = 1 end)
expect_error("unknown kind", host.array, "aBad", "complex", {})

-- Variables: process and interprocess.
host.set("vCount", 5); assert(host.get("vCount") == 5)
host.set("<>vShared", "text"); assert(host.get("<>vShared") == "text")
assert(host.get("vShared") == nil)
host.set("vDay", {day = 3, month = 4, year = 2005}); assert(host.get("vDay").month == 4)
assert(t.VarInfo(host.ref("vCount")) == 9)          -- a variable by reference
assert(t.VarInfo(host.ref("vNew")) == 5)            -- made undefined when missing
expect_error("host.set(\"vBad\"): cannot store a value of kind function", host.set, "vBad", print)
expect_error("testplug.VarInfo: parameter 1: cannot pass a value of kind function", t.VarInfo, print)
expect_error("a boolean expected", function() host.array("aB", "boolean", {1}) end)

-- Host selectors through the test plug-in's pass-through (HostCall).
local function le16(v) return string.pack("<i2", v) end
local function block(fields)  -- {offset = bytes}
  local bytes = string.rep("\0", 452)
  for off, v in pairs(fields) do bytes = bytes:sub(1, off) .. v .. bytes:sub(off + 1 + #v) end
  return bytes:sub(1, 452)
end
local function err(b) return string.unpack("<i2", b, 271) end
local function counted(s) return string.char(#s) .. s end

-- ResolveVariable (19) fills the 12-byte record; an unknown name is type 5.
local out = t.HostCall(19, block{[10] = counted("aSquares")}, "", 266)
assert(out:byte(441) == 16 and string.unpack("<i4", out, 443) == 4)
out = t.HostCall(19, block{[10] = counted("<>vShared")}, "", 266)
assert(out:byte(441) == 2)
out = t.HostCall(19, block{[10] = counted("nothing")}, "", 266)
assert(out:byte(441) == 5)
-- AssignVariable (20) stores a longint.
out = t.HostCall(20, block{[10] = counted("vSet"), [440] = "\9\0" .. string.pack("<i4", 77)}, "", 266)
assert(err(out) == 0 and host.get("vSet") == 77)

-- ExecuteStatement (30) and EvaluateFunction (31) call Lua methods.
local seen
host.method("OnEntry", function(area, reason) seen = {area, reason}; return nil end)
host.method("OnExit", function(area, reason) return reason ~= 7 end)
out = t.HostCall(30, block{}, "OnEntry(grid1;4)", 0)
assert(err(out) == 0 and seen[1] == "grid1" and seen[2] == 4)
out = t.HostCall(31, block{}, "OnExit(grid1;2)", 272)
assert(out:byte(441) == 6 and out:byte(443) == 1)
out = t.HostCall(31, block{}, "OnExit(grid1;7)", 272)
assert(out:byte(443) == 0)
assert(err(t.HostCall(30, block{}, "Compiler_GRD", 0)) == 0)
expect_error("no method named \"Missing\"", t.HostCall, 30, block{}, "Missing(1)", 0)
expect_error("missing \")\"", t.HostCall, 30, block{}, "OnEntry(a", 0)

-- ValueToText (47).
local function text(b) return b:sub(312, 311 + b:byte(311)) end
out = t.HostCall(47, block{[272] = string.pack("<i4", 1), [288] = string.pack("<d", -1234.5),
                           [310] = counted("###,##0.00;(###,##0.00)")}, "", 0)
assert(text(out) == "(1,234.50)", text(out))
out = t.HostCall(47, block{[272] = string.pack("<i4", 9), [304] = string.pack("<i4", 45030), [310] = counted("&/2")}, "", 0)
assert(text(out) == "12:30")
out = t.HostCall(47, block{[272] = string.pack("<i4", 4), [276] = string.pack("<i4", 7),
                           [298] = le16(9) .. le16(2) .. le16(2024)}, "", 0)
assert(text(out) == "2024-02-09")
-- A format whose length byte claims more than the 88-byte field is cut there.
out = t.HostCall(47, block{[272] = string.pack("<i4", 9), [304] = string.pack("<i4", 5), [310] = "\255" .. string.rep("0", 87)}, "", 0)
assert(#text(out) == 87)
-- GetTypeSize (153), GetHostInfo (56).
out = t.HostCall(153, block{[304] = string.pack("<I4", 0x7265616C)}, "", 0)  -- 'real'
assert(err(out) == 0 and string.unpack("<i2", out, 309) == 8)
out = t.HostCall(153, block{[304] = "zzzz"}, "", 0)
assert(err(out) == -1)
out = t.HostCall(56, block{}, "", 0)
assert(string.unpack("<i4", out, 277) >= 0x600)

-- The database and its selectors.
db.table("Person", {{"Name", "alpha", 20}, {"Age", "integer"}, {"Born", "date"}, {"Photo", "picture"}})
db.insert("Person", {Name = "Ann", Age = 41, Born = {day = 1, month = 5, year = 1984}})
db.insert("Person", {Name = "Bob", Age = 29})
db.insert("Person", {Name = "Cy", Age = 35, Photo = "\1\2"})
assert(db.select("Person", "Age", ">", 30) == 2 and db.count("Person") == 2)
expect_error("unknown operator", db.select, "Person", "Age", "; drop", 1)
expect_error("has no field", db.select, "Person", "Height", "=", 1)
db.all("Person")
out = t.HostCall(6, block{[0] = le16(1)}, "", 0)
assert(string.unpack("<i4", out, 273) == 3)
out = t.HostCall(11, block{[0] = le16(1)}, "", 0)
assert(out:sub(12, 11 + out:byte(11)) == "Person")
out = t.HostCall(12, block{[0] = le16(1), [2] = le16(9)}, "", 0)
assert(err(out) == 4001)
out = t.HostCall(12, block{[0] = le16(1), [2] = le16(1)}, "", 0)
assert(err(out) == 0 and string.unpack("<i4", out, 273) == 0 and string.unpack("<i4", out, 277) == 20)
-- SortRecords (13): Age descending.
out = t.HostCall(13, block{[0] = le16(1), [400] = le16(1), [404] = le16(2), [408] = "\5"}, "", 0)
assert(err(out) == 0 and db.records("Person")[1].Name == "Ann")
-- LoadRecordRange (166) fills interprocess arrays named in the field list.
local entry = counted("aGRDAlph1") .. string.rep("\0", 31 - #"aGRDAlph1") .. string.pack("<i4", -1) .. "\2\0"
  .. le16(1) .. le16(1)
local entry2 = counted("aGRDIntg1") .. string.rep("\0", 31 - #"aGRDIntg1") .. string.pack("<i4", -1) .. "\2\0"
  .. le16(1) .. le16(2)
out = t.HostCall(166, block{[272] = string.pack("<i4", 1), [276] = string.pack("<i4", 2),
                            [280] = string.pack("<i4", 2)}, entry .. entry2, 0)
assert(err(out) == 0)
local names = host.get("<>aGRDAlph1")
assert(#names == 2 and names[1] == "Ann" and names[2] == "Cy", names[1])
assert(host.get("<>aGRDIntg1")[2] == 35)
-- GotoRecord (5), SetFieldValue (18), SaveRecord (2), and the release statement.
assert(err(t.HostCall(5, block{[0] = le16(1), [4] = string.pack("<i4", 1)}, "", 0)) == 0)
assert(err(t.HostCall(18, block{[0] = le16(1), [2] = le16(2), [308] = le16(36)}, "", 0)) == 0)
assert(err(t.HostCall(18, block{[0] = le16(1), [2] = le16(7)}, "", 0)) == 4001)
assert(err(t.HostCall(2, block{[0] = le16(1)}, "", 0)) == 0)
assert(db.records("Person")[2].Age == 36)

-- Processes: a record held by one process is locked for another; a plug-in
-- yield lets the others run.
local order = {}
host.process("worker", function()
  db.all("Person"); db.load("Person", 1)
  order[#order + 1] = "worker locked"
  host.sleep(2)
  order[#order + 1] = "worker done"
end)
t.Yield(1)
db.all("Person")
assert(db.load("Person", 1) == false and db.locked("Person"))
order[#order + 1] = "main saw the lock"
while #order < 3 do t.Yield(1) end
db.release("Person")
assert(order[1] == "worker locked" and order[3] == "worker done")
print("host test passed")
