-- Dialog forms, host settings, process-local variables and the release statement.
local t = plugin("testplug")
local function le16(v) return string.pack("<i2", v) end
local function counted(s) return string.char(#s) .. s end
local function block(fields)
  local bytes = string.rep("\0", 452)
  for off, v in pairs(fields) do bytes = bytes:sub(1, off) .. v .. bytes:sub(off + 1 + #v) end
  return bytes:sub(1, 452)
end
local function i32(b, off) return (string.unpack("<i4", b, off + 1)) end

-- A dialog form is a Lua function run at every step with its own variables.
local steps = 0
host.form("Props", function(dlg)
  steps = steps + 1
  if steps == 1 then
    assert(dlg.title == "Properties" and dlg:get("vRows") == 12)
    dlg:set("vRows", 24); dlg:set("vTitle", "Grid")
    return nil              -- still open
  end
  return true               -- accepted
end)
local ctx = i32(t.HostCall(200, block{}, "", 0), 272)
t.HostCall(208, block{[272] = string.pack("<i4", ctx), [310] = "vRows\0", [304] = string.pack("<i4", 12)}, "", 0)
local ref = i32(t.HostCall(201, block{[10] = "Props\0", [310] = counted("Properties"),
                                      [284] = string.pack("<i4", ctx)}, "", 0), 272)
local out = t.HostCall(203, block{[272] = string.pack("<i4", ref)}, "", 0)
assert(out:byte(10) == 0)                           -- not ended yet
out = t.HostCall(203, block{[272] = string.pack("<i4", ref)}, "", 0)
assert(out:byte(10) == 1 and out:byte(9) == 0)      -- ended, not cancelled
out = t.HostCall(207, block{[272] = string.pack("<i4", ctx), [310] = "vRows\0"}, "", 0)
assert(i32(out, 304) == 24)
out = t.HostCall(211, block{[272] = string.pack("<i4", ctx), [310] = "vTitle\0"}, "", 0)
assert(out:sub(12, 11 + out:byte(11)) == "Grid")
t.HostCall(202, block{[272] = string.pack("<i4", ref)}, "", 0)
-- An unknown dialog reports an error code (-1) and counts as ended and
-- cancelled, so a plug-in's loop over it stops.
local ok, unknown = pcall(t.HostCall, 203, block{[272] = string.pack("<i4", 999)}, "", 0)
assert(ok, unknown)
assert(string.unpack("<i2", unknown, 271) == -1, "unknown dialog: error -1")
assert(unknown:byte(10) == 1 and unknown:byte(9) == 1, "unknown dialog: ended and cancelled")

-- Host settings the plug-ins read.
host.info{version = 0x0720, parameter91 = 3, formpage = 2}
assert(i32(t.HostCall(56, block{}, "", 0), 276) == 0x0720)
assert(i32(t.HostCall(91, block{}, "", 0), 272) == 3)
assert(i32(t.HostCall(80, block{}, "", 0), 272) == 2)
t.HostCall(57, block{[272] = string.pack("<i4", 0)}, "", 0)
assert(host.info().option57 == 0)

-- Process variables are per process; interprocess ones are shared.
host.set("vWho", "main")
host.set("<>vAll", 1)
local done = false
host.process("other", function(start)
  assert(host.get("vWho") == nil and host.get("<>vAll") == 1 and start == 10)
  host.set("vWho", "other"); host.set("<>vAll", 2)
  done = true
end, 10)
while not done do host.sleep(0) end
assert(host.get("vWho") == "main" and host.get("<>vAll") == 2)

-- The release statement unloads the current record and frees its lock.
db.table("Item", {{"Code", "longint"}})
db.insert("Item", {Code = 7}); db.all("Item"); db.load("Item", 1)
local release = "UNLOAD RECORD([Item])"
out = t.HostCall(30, block{}, release, 0)
assert(string.unpack("<i2", out, 271) == 0 and db.current("Item") == nil)
print("dialogs and processes test passed")
