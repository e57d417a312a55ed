#include "x11/x11_property.h"

#include <X11/Xutil.h>

#include "x11/x11_error_trap.h"

namespace dunmoral::linux_platform {

RawProperty::RawProperty(Display* display, Window window, Atom property, long longLength,
                         Atom wantedType) {
    const ErrorTrap trap;
    read = XGetWindowProperty(display, window, property, 0, longLength, False, wantedType, &type,
                              &format, &count, &bytesAfter, &data) == Success;
}

RawProperty::~RawProperty() {
    if (data) XFree(data);
}

std::vector<unsigned long> RawProperty::Items() const {
    if (!read || format != 32 || !data) return {};
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    return {items, items + count};
}

std::string TextPropertyToUtf8(Display* display, std::string bytes, Atom type) {
    XTextProperty text{reinterpret_cast<unsigned char*>(bytes.data()), type, 8, bytes.size()};
    char** list = nullptr;
    int listCount = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &listCount) >= Success && listCount > 0)
        bytes = list[0];
    if (list) XFreeStringList(list);
    return bytes;
}

void SetIcccmText(Display* display, Window window, Atom property, const std::string& text) {
    std::string copy = text;
    char* list[] = {copy.data()};
    XTextProperty value{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &value) < Success) return;
    const ErrorTrap trap;
    XSetTextProperty(display, window, &value, property);
    XFree(value.value);
}

}  // namespace dunmoral::linux_platform
