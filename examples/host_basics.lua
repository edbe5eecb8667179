-- The host on its own: variables, arrays, methods, processes and the database.
-- Run: build/bin/plughost run examples/host_basics.lua
host.set("vGreeting", "hello")
print("variable:", host.get("vGreeting"))

local names = host.array("aNames", "text", {"Ann", "Bob", "Cy"})
names:resize(4); names[4] = "Dee"
print("array:", #names, table.concat(names:values(), ", "))

host.method("Twice", function(n) return n * 2 end)

db.table("Person", {{"Name", "alpha", 40}, {"Age", "integer"}, {"Born", "date"}})
for i, n in ipairs(names:values()) do db.insert("Person", {Name = n, Age = 20 + 7 * i}) end
db.select("Person", "Age", ">", 30)
db.sort("Person", "Age", false)
for _, r in ipairs(db.records("Person")) do print("record:", r.Name, r.Age) end

-- Two cooperative processes taking turns.
host.process("ticker", function()
  for i = 1, 3 do print("ticker", i); host.sleep(1) end
end)
for i = 1, 3 do print("main", i); host.sleep(1) end
