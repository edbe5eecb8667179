-- A stream released by one host process while another process's command
-- waits or sends on it: the command ends with -1, the id is not issued again
-- until the command has returned, and the stream opened meanwhile keeps its
-- bytes and its peer.
local P = dofile(arg[1] .. "/peers.lua")
local w = P.w

local check = P.check

local silent = P.peer("silent")
local greeter = P.peer("greeter", "hello")

-- Releases `id` while `run(id)` is under way in another process, opens a
-- stream to `port` meanwhile, and returns the command's result and the new id.
local function release_during(name, id, run, port)
  local result
  host.process(name, function() result = run(id) end)
  host.sleep(6)
  check(result == nil, name .. " is under way")
  check(w.TcpRelease(id, 0) == 0, name .. ": released by the main process")
  local other = P.connect(port)
  check(other ~= id, name .. ": the held id is not issued again while the command runs")
  check(P.eventually(10, function() return result end), name .. " ended")
  check(result == -1, name .. " ends with -1, not " .. tostring(result))
  return other
end

-- Receives and waits on a peer that never sends.
local file = P.tempname("received")
local receivers = {
  {"TcpReceive", function(id) return w.TcpReceive(id, "", 100, 0, 0, "\r", 1800) end},
  {"TcpReceiveBlob", function(id) return w.TcpReceiveBlob(id, "", 100, 0, 0, "", 1800) end},
  {"TcpReceiveFile", function(id) return w.TcpReceiveFile(id, file, 0, 0, 30) end},
  {"TcpWait", function(id) return w.TcpWait(id, 20, 30) end},
}
for _, case in ipairs(receivers) do
  local name, run = case[1], case[2]
  local id = P.connect(silent)
  local other = release_during(name, id, run, greeter)
  check(P.eventually(5, function() return w.TcpBytesAvailable(other) == 5 end) and w.TcpState(other, 0) == 8,
        name .. ": the other stream keeps its bytes")
  local _, text = w.TcpReceive(other, "", 5, 0, 0, "", 600)
  check(text == "hello", name .. ": and reads them")
  local again = P.connect(greeter)
  check(again == id, name .. ": the id is free again once the command has returned")
  w.TcpRelease(again, 0)
  w.TcpRelease(other, 0)
end
os.remove(file)

-- Sends to a peer that never reads, its buffers full: whatever the command
-- had left must not reach the peer of the stream opened meanwhile.
local sink = P.tempname("sink")
local sinkPort = P.free_port()
P.spawn(string.format("socat -u TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork OPEN:%s,creat,append", sinkPort, sink), 120)
local big = string.rep("0123456789abcdef", 262144)  -- 4 MiB
local source = P.tempname("source")
P.spit(source, big)
local senders = {
  {"TcpSend", function(id) return w.TcpSend(id, string.rep("s", 30000), 0, 0) end},
  {"TcpSend flush", function(id)
    w.TcpSend(id, string.rep("b", 3000), 1, 0)
    return w.TcpSend(id, "", 0, 0)
  end},
  {"TcpSendBlob", function(id) return w.TcpSendBlob(id, big, 0, 0, 0, 0) end},
  {"TcpSendFile", function(id) return w.TcpSendFile(id, source, 0, 0, 0, 0) end},
  {"TcpSendPicture", function(id) return w.TcpSendPicture(id, "GIF8" .. big, 0, 0) end},
}
local opened = {}
for _, case in ipairs(senders) do
  local name, run = case[1], case[2]
  local id = P.connect(silent)
  -- Fill the buffers: a send that cannot go on for 30 ticks fails.
  w.TcpSetTimeout(id, 30)
  local fill = 0
  repeat fill = fill + 1 until w.TcpSendBlob(id, big, 0, 0, 0, 0) == -1 or fill > 16
  check(fill <= 16, name .. ": the peer's buffers are full")
  w.TcpSetTimeout(id, 3600)
  opened[#opened + 1] = release_during(name, id, run, sinkPort)
end
for _, other in ipairs(opened) do
  check(w.TcpState(other, 0) == 8, "the other stream is still open")
  w.TcpClose(other)
  w.TcpRelease(other, 0)
end
host.sleep(30)
local got = P.slurp(sink)
check(got == "" or got == nil, "no byte of the released streams reached another peer: " .. #(got or ""))
os.remove(sink)
os.remove(source)

P.stop_all()
print("release test passed")
