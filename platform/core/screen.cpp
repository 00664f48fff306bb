#include "platform/core/screen.h"

#include "platform/core/application.h"

namespace forms {

namespace {
TScreen the_screen;
}  // namespace

TScreen* Screen = &the_screen;

int TScreen::Width() const {
  return Application->Backend().ScreenSize().cx;
}
int TScreen::Height() const {
  return Application->Backend().ScreenSize().cy;
}

}  // namespace forms
