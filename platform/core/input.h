// Pointer and keyboard input as the window systems report it to the core.
#pragma once

namespace forms {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TMouseAction { kPress, kRelease, kMove };

// kBackTab is Tab with Shift held.
enum class TKey { kEscape, kEnter, kUp, kDown, kLeft, kRight, kTab, kBackTab, kSpace, kOther };

}  // namespace forms
