// Move-only owners of Win32 handles: each closes its handle with the one call that fits it.
#pragma once

#include <windows.h>

#include <utility>

namespace dunmoral::win32 {

// Null alone means empty, so a failure value such as INVALID_HANDLE_VALUE must be turned into null
// before it is handed over, or Close would be called on it.
template <typename Handle, typename Close>
class ScopedHandle {
  public:
    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : handle_(handle) {}
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        // Without the self-check, the exchange would empty this owner first and Reset would then
        // find nothing to close, losing the handle.
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Closes the held handle before taking the new one, so passing the handle already held would
    // leave a closed one here.
    void Reset(Handle handle = nullptr) {
        if (handle_) Close{}(handle_);
        handle_ = handle;
    }
    // The caller must close what it gets; the destructor then finds null and does nothing.
    Handle Release() { return std::exchange(handle_, nullptr); }

  private:
    Handle handle_ = nullptr;
};

struct CloseGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// DestroyWindow works only on the thread that created the window, so the owner must end there.
struct CloseWindow {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct FreeLocal {
    void operator()(void* memory) const { LocalFree(memory); }
};

// For contexts that were created, such as by CreateCompatibleDC; one from GetDC goes back through
// ReleaseDC, which ScreenDC does.
struct DeleteMemoryDC {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

using ScopedKernelHandle = ScopedHandle<HANDLE, CloseKernelHandle>;
using ScopedFont = ScopedHandle<HFONT, CloseGdiObject>;
using ScopedBitmap = ScopedHandle<HBITMAP, CloseGdiObject>;
using ScopedMemoryDC = ScopedHandle<HDC, DeleteMemoryDC>;
using ScopedWindow = ScopedHandle<HWND, CloseWindow>;

// A screen device context, released when it goes out of scope.
class ScreenDC {
  public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    ~ScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    HDC Get() const { return dc_; }

  private:
    HDC dc_;
};

// Selects an object into a device context for one scope and puts the previous one back.
class ScopedSelect {
  public:
    // Declare it after the owners of the context and the object, so that it ends first:
    // DeleteObject fails on a bitmap or font still selected.
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ~ScopedSelect() {
        if (previous_) SelectObject(dc_, previous_);
    }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace dunmoral::win32
