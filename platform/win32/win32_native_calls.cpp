// The native calls the Windows backend offers, on its windows.
#include "platform/win32/native_calls.h"
#include "platform/win32/win32_native_parts.h"

// Out of the library's namespace, whose HWND the macros would cast to.
static const ::HWND kTopmost = HWND_TOPMOST;
static const ::HWND kNotTopmost = HWND_NOTOPMOST;

namespace forms {

::HWND NativeInsertAfter(TWin32Host& host, uint32_t insert_after) {
  // The program's handles have 32 bits, so the bands arrive as 0xFFFFFFFF and 0xFFFFFFFE and are
  // matched before any window lookup.
  if (insert_after == uint32_t(-1)) return kTopmost;
  if (insert_after == uint32_t(-2)) return kNotTopmost;
  // Null stands for the top here, but the lookup below also gives null for an unknown handle; a
  // caller tells the two apart by insert_after being 0.
  if (insert_after == 0) return nullptr;  // HWND_TOP
  return host.NativeWindow(insert_after);
}

namespace {

// Passes each call on with the program's handles turned into native windows by the host, which is
// held by reference and must outlive this object.
class TWin32NativeCalls : public TNativeCalls {
 public:
  explicit TWin32NativeCalls(TWin32Host& host) : host_(host) {}

  int TrackMenu(uint32_t owner, const std::vector<TNativeMenuItem>& items, TPoint at) override {
    return TrackNativeMenu(host_, owner, items, {at.x, at.y});
  }
  bool ChooseColour(uint32_t owner, uint32_t& colour, std::array<uint32_t, 16>& custom) override {
    return ChooseNativeColour(host_, owner, colour, custom);
  }
  int ShowMessageBox(uint32_t owner, const std::string& text, const std::string& caption,
                     uint32_t flags) override {
    return ShowNativeMessageBox(host_, owner, text, caption, flags);
  }
  bool NotifyIcon(uint32_t operation, const TNotifyRecord& record) override {
    ::NOTIFYICONDATAA data = NativeNotifyRecord(host_, record);
    // The shell reads the record during the call, so a local one is enough.
    return ::Shell_NotifyIconA(operation, &data) != FALSE;
  }
  bool SetWindowPos(uint32_t window, uint32_t insert_after, int x, int y, int cx, int cy,
                    uint32_t flags) override {
    ::HWND native = host_.NativeWindow(window);
    // Without this check a null window would reach the system call.
    if (!native) return false;
    ::HWND after = NativeInsertAfter(host_, insert_after);
    // A window of the program's that has no native window yet: nothing to stack after.
    if (!after && insert_after != 0) return false;
    return ::SetWindowPos(native, after, x, y, cx, cy, flags) != FALSE;
  }
  bool ShowWindow(uint32_t window, int command) override {
    ::HWND native = host_.NativeWindow(window);
    // ShowWindow tells whether the window was visible before, not whether the call worked: showing
    // a hidden window gives false, as an unknown handle does.
    return native && ::ShowWindow(native, command) != FALSE;
  }
  int SystemMetric(int index) override { return ::GetSystemMetrics(index); }

 private:
  TWin32Host& host_;
};

}  // namespace

std::unique_ptr<TNativeCalls> MakeWin32NativeCalls(TWin32Host& host) {
  return std::make_unique<TWin32NativeCalls>(host);
}

}  // namespace forms
