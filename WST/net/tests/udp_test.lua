-- UDP with a python3 peer on loopback, resolution, fixed answers and ping.
local P = dofile(arg[1] .. "/peers.lua")
local w = P.w

local check = P.check

do
  local port = P.peer("udpecho")
  local id = w.UdpOpen(0, 0, 0)
  check(id > 0, "udp stream")
  check(w.TcpState(id, 0) == -1, "no TCP state for UDP")
  -- Nothing waiting: a single try with seconds -1 leaves the text alone.
  local r, text = w.UdpReceive(id, "keep", 0, 0, 0, -1)
  check(r == -1 and text == "keep", "single try")
  check(w.UdpSend(id, "hello", P.localhost, port, 0) == 0, "sent")
  local r2, reply, from, fromPort = w.UdpReceive(id, "", 0, 0, 0, 5)
  check(r2 == 0 and reply == "echo:hello", "echo came back: " .. tostring(reply))
  check(from == P.localhost and fromPort == port, "sender address and port")
  -- A full-size datagram round trip, and one too large for the buffer.
  local big = P.random_bytes(2043)
  w.UdpSend(id, big, P.localhost, port, 0)
  local r3, got = w.UdpReceive(id, "", 0, 0, 0, 5)
  check(r3 == 0 and got == "echo:" .. big, "2048-byte datagram")
  w.UdpSend(id, big .. "x", P.localhost, port, 0)
  local r4, kept = w.UdpReceive(id, "old", 0, 0, 0, 5)
  check(r4 == -1 and kept == "old", "a datagram longer than 2048 bytes is refused")
  check(w.UdpClose(id) == 0 and w.UdpClose(id) == -1, "closed once")
  check(w.UdpSend(id, "x", P.localhost, port, 0) == -1, "closed stream")
  -- TcpRelease releases UDP streams too.
  local id2 = w.UdpOpen(0, 0, 0)
  check(w.TcpRelease(id2, 0) == 0 and w.TcpStreamList(0) == 0, "released")
end

-- Names and addresses.
check(w.NetNameToAddress("127.0.0.1", 0, 0) == P.localhost, "dotted")
check(w.NetNameToAddress("255.255.255.255", 0, 0) == 0, "broadcast gives 0")
check(w.NetNameToAddress("localhost", 0, 0) == P.localhost, "resolved name")
check(w.NetNameToAddress("no-such-host.invalid", 0, 0) == 0, "unresolved")
check(w.NetAddressToName(P.localhost, 2, 0) == "127.0.0.1", "mode 2: dotted")
local name = w.NetAddressToName(P.localhost, 1, 0)
check(name == "" or name:find("%."), "mode 1: a name with a dot or nothing")
check(w.NetAddressToName(P.localhost, 0, 0) == (name ~= "" and name or "127.0.0.1"), "mode 0")
check(w.UdpMaxDatagram(0) == 548, "max datagram")
local r, canon, ttl = w.NetCanonicalName("example", "", 0, 0)
check(r == 0 and canon == "example" and ttl == 1000, "canonical name")
local ri, addr, v1, v2, v3 = w.NetInfo(0, 0, 0, 0)
check(ri == 0 and addr ~= 0 and v1 == 5 and v2 == -1 and v3 == 36716548, "net info")

-- NetPing on loopback answers within the time-out, where an ICMP socket
-- (raw, or the unprivileged kind) may be opened; the echo itself is tested
-- in ping_test.cpp.
local icmp = os.execute("python3 -c 'import socket as s\ntry: s.socket(s.AF_INET, s.SOCK_RAW, s.IPPROTO_ICMP)\n" ..
                        "except OSError: s.socket(s.AF_INET, s.SOCK_DGRAM, s.IPPROTO_ICMP)' 2>/dev/null")
if icmp then
  local ms = w.NetPing(P.localhost, 2, 64)
  check(ms >= 0 and ms < 2000, "ping: " .. ms)
else
  print("NetPing skipped: no ICMP socket may be opened here")
end

P.stop_all()
print("udp test passed")
