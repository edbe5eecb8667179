-- One blob through TcpSendBlob to a TcpReceiveBlob in another host process,
-- over loopback. Prints the milliseconds the transfer took.
-- usage: plughost run blob_transfer.lua PORT MEBIBYTES
local w = plugin("WST")
local port = tonumber(arg[1])
local size = tonumber(arg[2]) * 1048576
local p16 = port >= 32768 and port - 65536 or port
local listener = w.TcpListen(0, 0, p16, 32767, 0, 0, 0)
local sender = w.TcpOpen("127.0.0.1", p16, 32767, 0, 0, 0, 0)
assert(listener > 0 and sender > 0, "streams")
assert(w.TcpWait(sender, 8, 10) == 8 and w.TcpWait(listener, 8, 10) == 8, "connected")
local data = string.rep("0123456789abcdef", size // 16)
local done, count
local start = w.TimerNow()
host.process("receiver", function()
  count = w.TcpReceiveBlob(listener, "", size, 0, 2, "", -1)
  done = w.TimerElapsed(start)
end)
assert(w.TcpSendBlob(sender, data, 0, 0, 0, 0) == 0, "sent")
while not done do host.sleep(1) end
assert(count == size, "received " .. tostring(count))
print(string.format("ms=%d", done))
