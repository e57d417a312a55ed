#include "form_builder.h"

#include <algorithm>
#include <stdexcept>

#include "wide_text.h"

namespace dunmoral::win32 {
namespace {

int ScreenDpi() {
    const ScreenDC screen;
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : MainFormDesign.designDpi;
}

int CALLBACK NoteFontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool FontInstalled(const char* faceName) {
    const ScreenDC screen;
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(wanted.lfFaceName, faceName, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExA(screen.Get(), &wanted, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The design's font at the screen's density; the system's dialog font where it is missing.
ScopedFont CreateDesignFont(int dpi) {
    const std::string faceName(MainFormDesign.fontName);
    if (FontInstalled(faceName.c_str())) {
        ScopedFont font(CreateFontA(ScaleToDpi(MainFormDesign.fontHeight, dpi), 0, 0, 0, FW_NORMAL,
                                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, faceName.c_str()));
        if (font) return font;
    }
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        ScopedFont font(CreateFontIndirectA(&metrics.lfMessageFont));
        if (font) return font;
    }
    throw std::runtime_error("The window's font cannot be created.");
}

// Wide controls, so that their texts carry any character.
struct NativeStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

NativeStyle StyleFor(const ControlDesign& design) {
    const DWORD tabStop = design.tabOrder >= 0 ? WS_TABSTOP | WS_GROUP : 0;
    switch (design.kind) {
        case ControlKind::Label:
            // The box fits the drawn text, so the text is drawn from its left edge also when
            // the label keeps its right edge. SS_NOTIFY reports clicks; SS_NOPREFIX shows an
            // "&" in contact data as it is.
            return {L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0};
        case ControlKind::Button:
            return {L"BUTTON",
                    static_cast<DWORD>(design.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                        tabStop,
                    0};
        case ControlKind::Edit:
            return {
                L"EDIT",
                static_cast<DWORD>(ES_LEFT | ES_AUTOHSCROLL | (design.readOnly ? ES_READONLY : 0)) |
                    tabStop,
                WS_EX_CLIENTEDGE};
        case ControlKind::GroupBox:
            // It lies beneath the controls drawn inside it and must not paint over them.
            return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
    }
    return {L"STATIC", 0, 0};
}

}  // namespace

FormBuilder::FormBuilder() : dpi_(ScreenDpi()), font_(CreateDesignFont(dpi_)) {}

SIZE FormBuilder::WindowSize(DWORD style, DWORD exStyle) const {
    RECT rect{0, 0, ScaleToDpi(MainFormDesign.clientWidth, dpi_),
              ScaleToDpi(MainFormDesign.clientHeight, dpi_)};
    if (!AdjustWindowRectEx(&rect, style, FALSE, exStyle))
        throw std::runtime_error("The window's size cannot be computed.");
    return {rect.right - rect.left, rect.bottom - rect.top};
}

std::vector<NativeControl> FormBuilder::CreateControls(HWND form, TMainForm& models) const {
    std::vector<NativeControl> controls;
    int id = FirstControlId;
    for (const ControlDesign& design : MainFormControls()) {
        NativeControl control{PlacedDesign(design, dpi_, Origin::Form), nullptr, id++,
                              models.ControlByName(design.name)};
        if (!control.model) throw std::logic_error("The form has no control of the design.");
        control.window = CreateControl(form, control);
        controls.push_back(control);
    }
    // The group box lies beneath the controls drawn inside it; the dialog manager tabs
    // through siblings in z-order, so the tab stops are stacked as designed.
    for (const NativeControl& control : controls) {
        if (control.place.kind != ControlKind::GroupBox) continue;
        SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    HWND previous = HWND_TOP;
    for (const std::string_view name : TabOrder()) {
        const auto stop =
            std::find_if(controls.begin(), controls.end(),
                         [name](const auto& control) { return control.place.name == name; });
        if (stop == controls.end()) continue;
        SetWindowPos(stop->window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = stop->window;
    }
    return controls;
}

HWND FormBuilder::CreateControl(HWND form, const NativeControl& control) const {
    const ControlDesign& place = control.place;
    const NativeStyle native = StyleFor(place);
    HWND window =
        CreateWindowExW(native.exStyle, native.className, L"", WS_CHILD | WS_VISIBLE | native.style,
                        place.left, place.top, place.width, place.height, form,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!window) throw std::runtime_error("A control of the window cannot be created.");
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    return window;
}

void FormBuilder::PlaceLabel(const NativeControl& label, const std::string& text) const {
    const SIZE size = TextSize(text);
    Rect box = AutoSizedLabel(label.place, size.cx);
    box.height = std::max(box.height, static_cast<int>(size.cy));
    MoveWindow(label.window, box.left, box.top, box.width, box.height, TRUE);
}

// The text's size as measured, or as drawn where that is larger: a TrueType stand-in for
// the bitmap font (Wine has one) draws some texts a few pixels wider and lower than it
// measures them, and a label sized to the measure would cut their last letter.
SIZE FormBuilder::TextSize(const std::string& utf8) const {
    const std::wstring text = ToWide(utf8);
    const ScreenDC screen;
    RECT measured{0, 0, 0, 0};
    {
        const ScopedSelect select(screen.Get(), font_.Get());
        DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &measured,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    SIZE size{measured.right, measured.bottom};
    const int width = 2 * static_cast<int>(size.cx) + 16, height = 2 * static_cast<int>(size.cy);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const ScopedMemoryDC memory(CreateCompatibleDC(screen.Get()));
    const ScopedBitmap bitmap(
        CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap || !bits || text.empty()) return size;

    const ScopedSelect selectBitmap(memory.Get(), bitmap.Get());
    const ScopedSelect selectFont(memory.Get(), font_.Get());
    RECT area{0, 0, width, height};
    FillRect(memory.Get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory.Get(), RGB(0, 0, 0));
    SetBkMode(memory.Get(), TRANSPARENT);
    DrawTextW(memory.Get(), text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[y * width + x] & 0xFFFFFF) == 0xFFFFFF) continue;
            size.cx = std::max(size.cx, static_cast<LONG>(x + 1));
            size.cy = std::max(size.cy, static_cast<LONG>(y + 1));
        }
    }
    return size;
}

}  // namespace dunmoral::win32
