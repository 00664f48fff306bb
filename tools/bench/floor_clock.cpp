// The floor a clock's tick can come down to: a window that wakes every 950 ms and draws the
// two strings of the countdown with Xft, each on its own box, and does nothing else.
//   floor_clock
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

// Milliseconds on the monotonic clock, so setting the system time cannot shift the 950 ms
// schedule. Fractions are cut: 2 s and 345678901 ns give 2345.
long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "floor_clock: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 196, 38, 0, 0,
                                      BlackPixel(display, screen));
  // Selected before the map, so that the first Expose is not missed.
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  Visual* visual = DefaultVisual(display, screen);
  Colormap colormap = DefaultColormap(display, screen);
  XftDraw* draw = XftDrawCreate(display, window, visual, colormap);
  XftFont* font = XftFontOpenName(display, screen, "Liberation Sans Narrow:pixelsize=27");
  XftColor ink{}, ground{};
  XftColorAllocName(display, visual, colormap, "yellow", &ink);
  XftColorAllocName(display, visual, colormap, "gray25", &ground);
  if (!font) return 1;
  // The texts last drawn; empty at first, so the first pass draws both.
  char days[16] = "", hms[16] = "";
  long long next = NowMs();
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      days[0] = '\0';  // an exposed window is drawn whole again
    }
    long long now = NowMs();
    if (now >= next) {
      // Stepped from the due time, not from now, so a late wake does not delay the ones after it.
      next += 950;
      time_t t = time(nullptr);
      tm local{};
      localtime_r(&t, &local);
      char text[40];
      // tm_yday counts from 0: 1 January gives 365.
      std::snprintf(text, sizeof text, "%d", 365 - local.tm_yday);
      if (std::strcmp(text, days) != 0) {
        std::strcpy(days, text);
        // The old digits must be painted over first, as Xft blends glyphs onto what is there. This
        // box ends at x 95, just before the other's 96.
        XftDrawRect(draw, &ground, 30, 3, 66, 32);
        XftDrawStringUtf8(draw, &ink, font, 30, 3 + font->ascent,
                          reinterpret_cast<const FcChar8*>(days), int(std::strlen(days)));
      }
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", 23 - local.tm_hour, 59 - local.tm_min,
                    59 - local.tm_sec);
      // Wakes at 0.00 and 0.95 s fall in one second and give the same text, which is not redrawn.
      if (std::strcmp(text, hms) != 0) {
        std::strcpy(hms, text);
        XftDrawRect(draw, &ground, 96, 3, 96, 32);
        XftDrawStringUtf8(draw, &ink, font, 96, 3 + font->ascent,
                          reinterpret_cast<const FcChar8*>(hms), int(std::strlen(hms)));
      }
      // poll does not send Xlib's buffered requests; without this the drawing would wait through
      // the sleep.
      XFlush(display);
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // An X event can end the sleep early; the loop then handles it and draws nothing until `next`
    // is reached.
    poll(&fd, 1, int(next - NowMs() > 0 ? next - NowMs() : 0));
  }
}
