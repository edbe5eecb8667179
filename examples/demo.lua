-- A first tour of the host and the network plug-in.
-- Run: ./dev demo
print("plug-ins loaded: " .. (#plugins() > 0 and table.concat(plugins(), ", ") or "none"))

-- Host variables and arrays, as the plug-ins see them.
host.set("vCount", 3)
local codes = host.array("aCodes", "longint", {10, 20, 30})
print(("vCount = %d, aCodes = {%s}"):format(host.get("vCount"), table.concat(codes:values(), ", ")))

-- The embedded database.
db.table("Person", {{"Name", "alpha", 40}, {"Age", "integer"}})
db.insert("Person", {Name = "Ann", Age = 41})
db.insert("Person", {Name = "Bob", Age = 29})
print(("%d of 2 people are over 30"):format(db.select("Person", "Age", ">", 30)))

local ok, net = pcall(plugin, "WST")
if ok then
  local encoded = net.Base64Encode("Hello from plughost", 0)
  print("Base64Encode: " .. encoded)
  print("Base64Decode: " .. net.Base64Decode(encoded))
  local start = net.TimerNow()
  host.sleep(6)
  print(("TimerElapsed after 6 ticks: %d"):format(net.TimerElapsed(start)))
else
  print("WST is not built yet: " .. tostring(net))
end
