// The window system's errors on X11 (see ReportWindowSystemErrors in
// live_internal.h). Apart from the other files: Xlib's names clash with the
// platform's.
#include <cstdio>

#ifdef PLUGHOST_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace plughost::live {

#ifdef PLUGHOST_HAVE_X11
namespace {

int Report(Display* display, XErrorEvent* e) {
  char text[128] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "plughost: the window system refused a request (%s; request %d on 0x%lx); ignored\n", text,
               e->request_code, e->resourceid);
  return 0;
}

}  // namespace

void ReportWindowSystemErrors() { XSetErrorHandler(Report); }
#else
void ReportWindowSystemErrors() {}
#endif

}  // namespace plughost::live
