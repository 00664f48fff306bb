// The screen object: the size of the primary screen, as the window system reports it now.
#pragma once

namespace forms {

class TScreen {
 public:
  int Width() const;
  int Height() const;
};

// The screen the program runs on.
extern TScreen* Screen;

}  // namespace forms
