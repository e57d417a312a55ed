/*
 * Holds the constant table of control designs and derives placement, label boxes and tab sequence
 * from it. A child's parent name is resolved through DesignNamed, and the group box found that way
 * supplies the offset in PlacedDesign and the leading sort key in TabOrder. Nothing here changes
 * the table, so the pointers, spans and string views handed out stay valid while the program runs.
 */
#include "form_design.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dunmoral {

// The last value is the divisor in ScaleToDpi, so it must stay nonzero and match the density the
// table's lengths were drawn for.
const FormDesign MainFormDesign{244, 98, 599, 288, "wait for program terminating", "MS Sans Serif",
                                -11, 96};

namespace {

using K = ControlKind;

// Labels of the about block are right-aligned at x = 135; their values start at x = 144.
constexpr std::array<ControlDesign, 29> Controls{{
    {"GroupBox", K::GroupBox, "", 8, 20, 585, 57, "immediate start by command line", false, false,
     false, true, false, 0},
    {"Label2", K::Label, "GroupBox", 397, 0, 172, 13, "title of program to wait for terminating",
     true},
    {"Label3", K::Label, "GroupBox", 8, 24, 47, 13, "start /wait"},
    {"MyName", K::Label, "GroupBox", 79, 24, 42, 13, "MyName", true},
    {"Label14", K::Label, "GroupBox", 128, 24, 5, 13, "\""},
    {"AppName", K::Edit, "GroupBox", 136, 24, 433, 21, "", false, false, false, true, false, 0},
    {"Label15", K::Label, "GroupBox", 572, 24, 5, 13, "\""},
    {"Label1", K::Label, "", 16, 4, 131, 13, "for use in Windows batches"},
    {"Warten", K::Button, "", 144, 84, 97, 25, "&Start", false, false, true, false, false, 1},
    {"Capture", K::Button, "", 256, 84, 97, 25, "&Capture", false, false, false, true, false, 3},
    {"Label4", K::Label, "", 116, 120, 19, 13, "Hint", true},
    {"Hinweis", K::Edit, "", 144, 116, 433, 21, "waiting for input", false, false, false, true,
     true, -1},
    {"Label5", K::Label, "", 104, 144, 31, 13, "Author", true},
    {"AutorVal", K::Label, "", 144, 144, 40, 13, "AutorVal"},
    {"Strasse", K::Label, "", 144, 160, 35, 13, "Strasse"},
    {"Ort", K::Label, "", 144, 176, 14, 13, "Ort"},
    {"Label6", K::Label, "", 80, 192, 55, 13, "Telefon / Q", true},
    {"TelefonRegion", K::Label, "", 144, 192, 39, 13, "TelefonRegion"},
    {"TelefonVal", K::Label, "", 184, 192, 51, 13, "TelefonVal"},
    {"Label7", K::Label, "", 100, 208, 35, 13, "Telefax", true},
    {"TelefaxVal", K::Label, "", 184, 208, 50, 13, "TelefaxVal"},
    {"Label8", K::Label, "", 110, 224, 25, 13, "eMail", true},
    {"eMailVal", K::Label, "", 144, 224, 40, 13, "eMailVal", false, true},
    {"Label9", K::Label, "", 99, 240, 36, 13, "Internet", true},
    {"InternetVal", K::Label, "", 144, 240, 51, 13, "InternetVal", false, true},
    {"Label10", K::Label, "", 95, 256, 40, 13, "Compiler", true},
    {"CompilerVal", K::Label, "", 144, 256, 55, 13, "CompilerVal"},
    {"Label11", K::Label, "", 96, 272, 39, 13, "Release", true},
    {"ReleaseVal", K::Label, "", 144, 272, 54, 13, "ReleaseVal"},
}};

}  // namespace

std::span<const ControlDesign> MainFormControls() {
    return Controls;
}

// The first match wins, so names must be unique. No entry has an empty name, which is why controls
// placed directly on the form get a null parent.
const ControlDesign* DesignNamed(std::string_view name) {
    for (const ControlDesign& design : Controls)
        if (design.name == name) return &design;
    return nullptr;
}

// Label4 has its right edge at 116 + 19 = 135, so a text 30 wide starts at 105. The text width
// must be in the same units as the design, either both scaled or both not.
Rect AutoSizedLabel(const ControlDesign& design, int textWidth) {
    const int left = design.rightAligned ? design.left + design.width - textWidth : design.left;
    return {left, design.top, textWidth, design.height};
}

int ScaleToDpi(int length, int dpi) {
    const int designDpi = MainFormDesign.designDpi;
    const int half = designDpi / 2;
    // Division truncates toward zero, so negative lengths are rounded by magnitude and negated:
    // -11 at 144 dpi gives -((1584 + 48) / 96) = -17, where adding half directly would give -16.
    return length >= 0 ? (length * dpi + half) / designDpi : -((-length * dpi + half) / designDpi);
}

ControlDesign PlacedDesign(const ControlDesign& design, int dpi, Origin origin) {
    ControlDesign place = design;
    // The offset is added before scaling, so the sum is rounded once. AppName at 144 dpi gets left
    // (136 + 8) * 1.5 = 216 from the form but 204 from its parent. Only one level of nesting is
    // followed.
    if (const ControlDesign* parent = DesignNamed(design.parent);
        parent && origin == Origin::Form) {
        place.left += parent->left;
        place.top += parent->top;
    }
    place.left = ScaleToDpi(place.left, dpi);
    place.top = ScaleToDpi(place.top, dpi);
    place.width = ScaleToDpi(place.width, dpi);
    place.height = ScaleToDpi(place.height, dpi);
    return place;
}

std::vector<std::string_view> TabOrder() {
    // (the box's place or the control's own, the place within the box or -1 outside one)
    std::vector<std::pair<std::pair<int, int>, std::string_view>> stops;
    for (const ControlDesign& design : Controls) {
        // A group box is no stop itself and only lends its number to its children. Disabled
        // controls stay in the list, as Warten does.
        if (design.kind == ControlKind::GroupBox || design.tabOrder < 0) continue;
        const ControlDesign* parent = DesignNamed(design.parent);
        stops.emplace_back(
            parent ? std::pair{parent->tabOrder, design.tabOrder} : std::pair{design.tabOrder, -1},
            design.name);
    }
    // Pairs compare box place first, giving AppName (0, 0), Warten (1, -1), Capture (3, -1). Equal
    // keys keep their table order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> names;
    for (const auto& stop : stops) names.push_back(stop.second);
    return names;
}

}  // namespace dunmoral
