// The main window's design at 96 dpi: every control's place, size, design text and settings.
// Both backends build their native window from this table, so the two look alike.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace dunmoral {

enum class ControlKind { Label, Button, Edit, GroupBox };

struct ControlDesign {
    std::string_view name;
    ControlKind kind;
    std::string_view parent;  // "" for the form itself, else the name of a group box
    int left, top, width, height;
    std::string_view text;      // design caption or text
    bool rightAligned = false;  // an auto-sized label that keeps its right edge
    bool link = false;          // blue text and a hand cursor
    bool defaultButton = false;
    bool enabled = true;
    bool readOnly = false;
    int tabOrder = -1;  // -1: not a tab stop
};

struct FormDesign {
    int left, top;
    int clientWidth, clientHeight;
    std::string_view caption;
    std::string_view fontName;
    int fontHeight;  // in pixels at 96 dpi, negative as Windows gives character heights
    int designDpi;
};

extern const FormDesign MainFormDesign;
// In creation order: group box first, then its children; tab order as designed.
std::span<const ControlDesign> MainFormControls();
// The design of the control of that name; null for an unknown name (also for "", the form).
const ControlDesign* DesignNamed(std::string_view name);

struct Rect {
    int left, top, width, height;
};
// An auto-sized label's place for a text of the given width: right-aligned labels keep their
// right edge and grow to the left, the others keep their left edge.
Rect AutoSizedLabel(const ControlDesign& design, int textWidth);

// A design length scaled from 96 dpi to the screen's density, rounded to the nearest pixel.
int ScaleToDpi(int length, int dpi);

// What a control's box is measured from: its parent (a group box holds its children, as a Qt
// widget does) or the form (all controls are siblings, as Win32 child windows are here).
enum class Origin { Parent, Form };
// The control's design with its box measured from `origin` and scaled to the screen's density.
ControlDesign PlacedDesign(const ControlDesign& design, int dpi, Origin origin);

// The names of the controls that Tab visits, in its order: the stops inside a group box follow
// in the box's own place, in their order within it.
std::vector<std::string_view> TabOrder();

}  // namespace dunmoral
