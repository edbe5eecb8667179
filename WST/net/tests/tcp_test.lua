-- TCP streams and transfers against real peers on loopback.
local P = dofile(arg[1] .. "/peers.lua")
local w = P.w

local check = P.check

-- An HTTP GET: lines with a CR LF terminator, the rest until the peer closes.
do
  local root = P.tempname("www")
  os.execute("mkdir -p " .. root)
  local body = P.random_bytes(50000)
  P.spit(root .. "/page.bin", body)
  local port = P.peer("http", root)
  local id = P.connect(port)
  check(w.TcpSend(id, "GET /page.bin HTTP/1.0\r\nHost: localhost\r\n\r\n", 0, 0) == 0, "send request")
  local n, status = w.TcpReceive(id, "", 1000, 0, 0, "\r\n", 600)
  check(status == "HTTP/1.0 200 OK\r\n" and n == #status, "status line with CR LF: " .. status)
  -- Option 2 leaves the terminator in the stream: the next line starts with it.
  local _, header = w.TcpReceive(id, "", 1000, 0, 2, "\r\n", 600)
  check(header:sub(1, 7) == "Server:" and not header:find("\r\n"), "header without CR LF")
  local _, next = w.TcpReceive(id, "", 2, 0, 0, "", 600)
  check(next == "\r\n", "the terminator comes next")
  -- Headers up to the blank line, then the body until the peer closes.
  local _, head = w.TcpReceive(id, "", 4000, 0, 0, "\r\n\r\n", 600)
  check(head:find("Content%-Length: 50000"), "content length header")
  local got = {}
  repeat
    local k, piece = w.TcpReceive(id, "", 0, 0, 0, "", 600)
    got[#got + 1] = piece
  until k <= 0 and w.TcpState(id, 0) ~= 8
  check(table.concat(got) == body, "body arrives whole")
  check(w.TcpState(id, 0) == 14, "peer closed")
  check(w.TcpClose(id) == 0 and w.TcpState(id, 0) == 18, "closed after the peer: 18")
  check(w.TcpRelease(id, 0) == 0, "release")
  os.execute("rm -rf " .. root)
end

-- A listening stream answers curl.
do
  local port = P.free_port()
  local id = w.TcpListen(0, 0, P.i16(port), 0, 0, 0, 0)
  check(id > 0 and w.TcpState(id, 0) == 2, "listening")
  check(w.TcpClose(id) == 0 and w.TcpState(id, 0) == 2, "closing a listening stream does nothing")
  local out = P.tempname("curl")
  local pid = P.spawn(string.format("curl -s -o %s http://127.0.0.1:%d/hello", out, port), 20)
  check(w.TcpWait(id, 8, 10) == 8, "curl connected")
  local _, request = w.TcpReceive(id, "", 4000, 0, 0, "\r\n\r\n", 600)
  check(request:sub(1, 15) == "GET /hello HTTP", "request line")
  local _, rip, rport, lport, reserved, laddr = w.TcpAddresses(id)
  check(rip == P.localhost and P.u16(lport) == port and reserved == -1 and laddr == P.localhost and rport ~= 0, "addresses")
  local reply = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"
  check(w.TcpSend(id, reply, 1, 0) == #reply, "buffered, not sent yet")
  check(w.TcpClose(id) == 0 and w.TcpState(id, 0) == 20, "close flushes, state 20")
  w.TcpRelease(id, 0)
  check(P.eventually(10, function() return not P.running(pid) end), "curl finished")
  check(P.slurp(out) == "hello", "curl got the reply")
  os.remove(out)
end

-- A blob through socat, which relays a stream of ours to a listening stream
-- of ours; another host process receives while this one sends.
do
  local back = P.free_port()
  local listener = w.TcpListen(0, 0, P.i16(back), 0, 0, 0, 0)
  local port = P.free_port()
  P.spawn(string.format("socat TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr TCP:127.0.0.1:%d", port, back), 60)
  local id = P.connect(port)
  check(w.TcpWait(listener, 8, 10) == 8, "socat connected to the listener")
  local data = P.random_bytes(3 * 1048576 + 77)
  local received, count
  host.process("receiver", function()
    count, received = w.TcpReceiveBlob(listener, "", #data, 0, 2, "", 1800)
  end)
  check(w.TcpSendBlob(id, data, 0, 0, 0, 0) == 0, "blob sent")
  check(P.eventually(40, function() return received end), "receiver finished")
  check(count == #data and received == data, "relayed blob arrives byte for byte: " .. count .. " of " .. #data)
  -- A terminator ends the blob, the rest stays in the stream.
  check(w.TcpSendBlob(id, "one||two", 0, 0, 0, 0) == 0, "small blob")
  local n, part = w.TcpReceiveBlob(listener, "", 0, 0, 2 + 8, "||", 600)
  check(part == "one" and n == 8, "terminator left out with option 8: " .. tostring(part))
  local _, rest = w.TcpReceive(listener, "", 3, 0, 0, "", 600)
  check(rest == "two", "the rest was pushed back")
  -- Pictures: the JPEG inside is sent from FF D8 through FF D9.
  local jpeg = "\xFF\xD8" .. string.rep("j", 40000) .. "\xFF\xD9"
  check(w.TcpSendPicture(id, "wrapper" .. jpeg .. "trailer", 0, 0) == 0, "picture sent")
  n, part = w.TcpReceiveBlob(listener, "", #jpeg, 0, 2, "", 600)
  check(part == jpeg, "the JPEG alone arrives")
  check(w.TcpSendPicture(id, "no jpeg here", 0, 0) == -1, "nothing to send")
  -- A one-byte blob taken whole sends nothing.
  check(w.TcpSendBlob(id, "x", 0, 0, 0, 0) == -1, "one-byte blob")
  -- Without option 2 the receiving stream is released at the end.
  w.TcpSendBlob(id, "end.", 0, 0, 0, 0)
  n, part = w.TcpReceiveBlob(listener, "", 0, 0, 0, ".", 600)
  check(part == "end." and w.TcpState(listener, 0) == -1, "released after the receive")
  w.TcpRelease(id, 0)
end

-- Files: sent to a socat sink, received from a socat source.
do
  local src = P.tempname("src")
  local data = P.random_bytes(3 * 1048576 + 5)
  P.spit(src, data)
  local sink = P.tempname("sink")
  local port = P.free_port()
  local pid = P.spawn(string.format("socat -u TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr OPEN:%s,creat,trunc", port, sink), 60)
  local id = P.connect(port)
  check(w.TcpSendFile(id, src, 0, 0, 0, 0) == 0, "file sent")
  w.TcpClose(id)
  w.TcpRelease(id, 0)
  check(P.eventually(20, function() return not P.running(pid) end), "sink finished")
  check(P.slurp(sink) == data, "sink file equals the source")

  port = P.free_port()
  P.spawn(string.format("socat -u OPEN:%s TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr", src, port), 60)
  id = P.connect(port)
  local copy = P.tempname("copy")
  check(w.TcpReceiveFile(id, copy, 0, 0, 20) == 0, "file received")
  check(w.TcpState(id, 0) == -1, "the stream was released")
  check(P.slurp(copy) == data, "received file equals the source")
  check(w.TcpReceiveFile(1023, copy, 0, 0, 1) == -1, "unknown stream")
  os.remove(src); os.remove(sink); os.remove(copy)
end

-- A peer that sends and closes: 8 while data is unread, 14 once read, 18
-- after our close.
do
  local port = P.peer("closer", "hello")
  local id = P.connect(port)
  check(P.eventually(5, function() return w.TcpBytesAvailable(id) == 5 end), "data arrived")
  check(w.TcpState(id, 0) == 8, "still 8 with unread data")
  local _, text = w.TcpReceive(id, "", 0, 0, 0, "", 600)
  check(text == "hello", "read it")
  check(P.eventually(5, function() return w.TcpState(id, 0) == 14 end), "then 14")
  check(w.TcpClose(id) == 0 and w.TcpState(id, 0) == 18, "then 18")
  w.TcpRelease(id, 0)
end

-- A refused connect ends in 20; a name that does not resolve gives 0.
do
  local id = w.TcpOpen("127.0.0.1", P.i16(P.free_port()), 0, 0, 0, 0, 0)
  check(id > 0, "an id for a pending connect")
  local s = w.TcpState(id, 0)
  check(s == 6 or s == 20, "connecting or failed")
  check(w.TcpWait(id, 20, 3) == 20, "refused: 20")
  w.TcpRelease(id, 0)
  check(w.TcpOpen("no-such-host.invalid", 80, 0, 0, 0, 0, 0) == 0, "unresolved name")
end

-- Two listens share one socket; connections go to them in order; the socket
-- lingers after the last release.
do
  local port = P.free_port()
  local a = w.TcpListen(0, 0, P.i16(port), 0, 0, 0, 0)
  local b = w.TcpListen(0, 0, P.i16(port), 0, 0, 0, 0)
  check(a > 0 and b > 0, "both listen")
  local c1 = P.connect(port)
  local _, _, _, c1port = w.TcpAddresses(c1)
  check(w.TcpState(b, 0) == 2 and w.TcpState(a, 0) == 8, "a poll of either stream hands the connection to the first")
  local c2 = P.connect(port)
  local _, _, _, c2port = w.TcpAddresses(c2)
  check(P.eventually(5, function() return w.TcpState(b, 0) == 8 end), "second accepted")
  local _, _, aport = w.TcpAddresses(a)
  local _, _, bport = w.TcpAddresses(b)
  check(aport == c1port and bport == c2port, "first come first served")
  check(w.TcpSend(c1, "to a", 0, 0) == 0, "send")
  local _, got = w.TcpReceive(a, "", 4, 0, 0, "", 600)
  check(got == "to a", "data on the first accepted stream")
  for _, id in ipairs({a, b, c1, c2}) do w.TcpRelease(id, 0) end
  local c3 = w.TcpOpen("127.0.0.1", P.i16(port), 0, 0, 0, 0, 0)
  check(w.TcpWait(c3, 8, 3) == 8, "the lingering socket still takes connections")
  local again = w.TcpListen(0, 0, P.i16(port), 0, 0, 0, 0)
  check(again > 0 and w.TcpWait(again, 8, 3) == 8, "a new listen reuses it and accepts the waiting connection")
  w.TcpRelease(again, 2)
  w.TcpRelease(c3, 0)
end

-- One process waits on a stream that another releases.
do
  local port = P.peer("silent")
  local id = P.connect(port)
  -- A receive on a peer that never answers ends at its deadline.
  local t0 = w.TimerNow()
  local n, text = w.TcpReceive(id, "", 100, 0, 0, "\r", 30)
  local ms = w.TimerElapsed(t0)
  check(n == 0 and text == "" and ms >= 400 and ms < 3000, "deadline of 30 ticks: " .. ms)
  -- A send that cannot go on for longer than the send time-out fails; the
  -- state stays 8.
  w.TcpSetTimeout(id, 30)
  local chunk, r, tries = string.rep("s", 30000), 0, 0
  repeat
    r = w.TcpSend(id, chunk, 0, 0)
    tries = tries + 1
  until r ~= 0 or tries > 2000
  check(r == -1 and w.TcpState(id, 0) == 8, "send time-out")
  local result, waited
  host.process("waiter", function() result = w.TcpReceive(id, "", 100, 0, 0, "\r", -1) end)
  host.process("state waiter", function() waited = w.TcpWait(id, 20, 0) end)
  host.sleep(10)
  check(result == nil and waited == nil, "both still waiting")
  check(w.TcpRelease(id, 0) == 0, "released by the main process")
  check(P.eventually(5, function() return result and waited end), "waiters ended")
  check(result == -1 and waited == -1, "the waiters see the release")
end

-- Push back, buffered sends and receive options.
do
  local port = P.free_port()
  P.spawn(string.format("socat TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr PIPE", port), 60)
  local id = P.connect(port)
  check(w.TcpPushBack(id, "abc") == 3, "pushed back")
  local _, t = w.TcpReceive(id, "", 2, 0, 0, "", 600)
  check(t == "ab", "maximum 2")
  check(w.TcpSend(id, "zz", 0, 0) == 0, "socket data")
  _, t = w.TcpReceive(id, "", 1, 0, 0, "", 600)
  check(t == "c", "pushed-back bytes come before socket data")
  _, t = w.TcpReceive(id, "", 2, 0, 0, "", 600)
  check(t == "zz", "then the socket")
  local hundred = {}
  for i = 0, 99 do hundred[#hundred + 1] = string.char(65 + i % 26) end
  hundred = table.concat(hundred)
  hundred = hundred:sub(1, 18) .. "\r\n" .. hundred:sub(21)
  w.TcpPushBack(id, hundred)
  _, t = w.TcpReceive(id, "", 50, 0, 0, "\r\n", 600)
  check(t == hundred:sub(1, 20), "line of 20 from pushed-back bytes")
  _, t = w.TcpReceive(id, "", 80, 0, 0, "", 600)
  check(t == hundred:sub(21), "the rest in order")
  -- Buffering: 100 bytes stay in the output buffer until more than 4096.
  local small = string.rep("b", 100)
  check(w.TcpSend(id, small, 1, 0) == 100, "buffered")
  host.sleep(6)
  check(w.TcpBytesAvailable(id) == 0, "nothing sent yet")
  check(w.TcpSend(id, "", 0, 0) == 0, "an empty send flushes")
  check(P.eventually(5, function() return w.TcpBytesAvailable(id) == 100 end), "echo of the flushed bytes")
  _, t = w.TcpReceive(id, "", 100, 0, 0, "", 600)
  -- Append mode with a terminator split across passes (option 1 + 4).
  w.TcpSend(id, "head", 0, 0)
  host.sleep(3)
  w.TcpSend(id, "er\rtail", 0, 0)
  _, t = w.TcpReceive(id, "x:", 100, 0, 1 + 4, "er\r", 600)
  check(t == "x:header\r", "append and search across passes: " .. t)
  _, t = w.TcpReceive(id, "", 0, 0, 0, "\r", 600)
  check(t == "tail", "maximum 0 returns what is there")
  -- Filters change the caller's text: CR to CR LF (4) on the way out.
  local n, sent = w.TcpSend(id, "a\rb", 0, 4)
  check(n == 0 and sent == "a\r\nb", "filtered text comes back")
  _, t = w.TcpReceive(id, "", 4, 8, 0, "", 600)
  check(t == "a\rb", "CR LF to CR (8) on the way in")
  check(w.TcpSetTimeout(id, 30) == 30 and w.TcpSetTimeout(id, -1) == 30, "send time-out")
  -- Pushed-back bytes stop at 16 MiB: a push past the limit is refused whole
  -- with -1 and the count never wraps.
  local piece, pushes, n = string.rep("p", 32000), 0, 0
  repeat
    n = w.TcpPushBack(id, piece)
    pushes = pushes + 1
  until n < 0 or pushes > 600
  check(pushes == 525 and n == -1 and w.TcpBytesAvailable(id) == 524 * 32000, "push-back limit: " .. pushes)
  check(w.TcpPushBack(id, string.rep("q", 16777216 - 524 * 32000)) == 16777216, "up to the limit exactly")
  check(w.TcpPushBack(id, "x") == -1 and w.TcpBytesAvailable(id) == 16777216, "one byte more is refused")
  _, t = w.TcpReceive(id, "", 10, 0, 0, "", 600)
  check(t == "pppppppppp", "the pushed-back bytes are intact")
  w.TcpRelease(id, 0)
end

-- A send to a peer that has gone fails without killing the host; a peer that
-- resets ends the stream.
do
  local port = P.peer("reset", "100000")
  local id = P.connect(port)
  local total, tries = 0, 0
  repeat
    local n = w.TcpReceive(id, "", 0, 0, 0, "", 60)
    if n > 0 then total = total + n end
    tries = tries + 1
  until n < 0 or w.TcpState(id, 0) ~= 8 or tries > 2000
  check(w.TcpState(id, 0) >= 14, "reset seen: " .. w.TcpState(id, 0))
  local r = 0
  for _ = 1, 20 do
    r = w.TcpSend(id, string.rep("x", 2000), 0, 0)
    if r ~= 0 then break end
  end
  check(r == -1, "sending to a reset peer fails")
  check(w.TcpSendBlob(id, string.rep("y", 40000), 0, 0, 0, 0) == -1, "blob send to a reset peer gives -1")
  w.TcpRelease(id, 0)
end

-- Stream ids that were never issued or are released; statistics and lists.
do
  for _, bad in ipairs({0, 1024, -20, 999}) do
    check(w.TcpClose(bad) == -1 and w.TcpRelease(bad, 0) == -1 and w.TcpSend(bad, "x", 0, 0) == -1, "bad id " .. bad)
    check(w.TcpReceive(bad, "", 0, 0, 0, "", 1) == -1 and w.TcpBytesAvailable(bad) == -1, "bad id " .. bad)
    check(w.TcpSendBlob(bad, "xyz", 0, 0, 0, 0) == -1 and w.TcpPushBack(bad, "x") == -1, "bad id " .. bad)
    check(w.TcpAddresses(bad) == -1 and w.TcpWait(bad, 8, 1) == -1, "bad id " .. bad)
  end
  check(w.TcpState(-1, 0) == 0 and w.TcpState(-3, 0) == w.NetStatistic(12, 0) and w.TcpState(-3, 0) > 0, "statistics")
  check(w.NetStatistic(5, 0) == 1024, "slot count")
  check(w.TcpStreamList(0) == 0 and w.TcpStreamList(-1) == -1 and w.TcpStreamList(1025) == -1, "no streams left")
  local l1 = w.TcpListen(0, 0, P.i16(P.free_port()), 0, 0, 0, 0)
  local l2 = w.TcpListen(0, 0, P.i16(P.free_port()), 0, 0, 0, 0)
  check(w.TcpStreamList(0) == 2 and w.TcpStreamList(1) == l1 and w.TcpStreamList(2) == l2 and w.TcpStreamList(3) == 0, "list")
  local ids = host.array("aIds", "longint", {l1, 555, l2})
  local states = host.array("aStates", "longint", {0, 0, 0})
  check(w.TcpStateArray(ids, states, 2) == 1 and states[1] == 2 and states[2] == 0 and states[3] == 2, "state array")
  check(w.TcpStateArray(ids, states, 8) == -1, "none established")
  w.TcpRelease(l1, 2); w.TcpRelease(l2, 2)
end

P.stop_all()
print("tcp test passed")
