// Window properties over Xlib, for the taskbar entry and the names the program sets: read as
// the server holds them (a vanished window reads as none), and the ICCCM text properties in and
// out of UTF-8.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace dunmoral::linux_platform {

// One reply of XGetWindowProperty, freed with it; a vanished window gives read false.
struct RawProperty {
    RawProperty(Display* display, Window window, Atom property, long longLength,
                Atom wantedType = AnyPropertyType);
    ~RawProperty();
    RawProperty(const RawProperty&) = delete;
    RawProperty& operator=(const RawProperty&) = delete;

    // The 32-bit items, which Xlib hands out as longs; none unless the format is 32.
    std::vector<unsigned long> Items() const;

    bool read = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, bytesAfter = 0;
    unsigned char* data = nullptr;
};

// An ICCCM text property (STRING in ISO 8859-1, COMPOUND_TEXT) as UTF-8, converted by Xlib;
// the bytes as they are when Xlib cannot convert them.
std::string TextPropertyToUtf8(Display* display, std::string bytes, Atom type);
// Sets `property` to `text` as ICCCM asks: STRING when the text fits ISO 8859-1, else
// COMPOUND_TEXT.
void SetIcccmText(Display* display, Window window, Atom property, const std::string& text);

}  // namespace dunmoral::linux_platform
