// Start and stop of the socket layer and release of stream records. The TCP
// and UDP commands are not in this module yet; until they are, no stream can
// be opened, and these calls have nothing to start or release beyond the
// record itself.
#include "WST/net/net_globals.h"
#include "WST/net/stream_record.h"

int32_t StartNetwork() { return 0; }  // sockets need no start-up here

void StopNetwork() {}

void ReleaseStreamSlot(NetGlobals* g, int32_t slot) {
  if (!g || slot < 0 || slot >= kStreamSlots || !g->streams[slot]) return;
  delete g->streams[slot];
  g->streams[slot] = nullptr;
  if (slot > 0 && g->openStreams > 0) --g->openStreams;
}
