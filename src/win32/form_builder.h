// Builds the main window's native controls from the core's design table, scaled to the
// screen's density, in the font the design names (or the system's dialog font).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "form_design.h"
#include "main_form.h"
#include "scoped_handle.h"

namespace dunmoral::win32 {

// Child-window ids start above IDOK and IDCANCEL, which the dialog manager sends for keys.
inline constexpr int FirstControlId = 100;

struct NativeControl {
    ControlDesign place;  // the design with its place in form coordinates at the screen's dpi
    HWND window = nullptr;
    int id = 0;
    TControl* model = nullptr;
};

class FormBuilder {
  public:
    FormBuilder();
    // The outer size of a window with this style whose client area is the design's, scaled.
    SIZE WindowSize(DWORD style, DWORD exStyle) const;
    // Creates every designed control as a child of `form`, in the design's order, then puts
    // the tab stops in their designed tab order.
    std::vector<NativeControl> CreateControls(HWND form, TMainForm& models) const;
    // Auto-size: a label's box fits its text; right-aligned labels keep their right edge.
    void PlaceLabel(const NativeControl& label, const std::string& text) const;

  private:
    HWND CreateControl(HWND form, const NativeControl& control) const;
    SIZE TextSize(const std::string& text) const;

    int dpi_;
    ScopedFont font_;
};

}  // namespace dunmoral::win32
