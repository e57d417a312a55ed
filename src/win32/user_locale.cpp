#include "user_locale.h"

#include <windows.h>

#include "wide_text.h"

namespace dunmoral::win32 {
namespace {

// One locale setting as UTF-8 text; empty when the locale gives none or the call fails.
std::string LocaleText(LCID locale, LCTYPE type) {
    wchar_t buffer[80] = {};
    const int size = GetLocaleInfoW(locale, type, buffer, 80);
    return size > 1 ? ToUtf8(buffer, size - 1) : std::string();
}

// A "0"/"1" setting; the fallback when the locale gives none.
bool LocaleFlag(LCID locale, LCTYPE type, bool fallback) {
    const std::string value = LocaleText(locale, type);
    return value.empty() ? fallback : value == "1";
}

}  // namespace

brenutil::LocaleFacts RefreshLocale() {
    // A refusal leaves the locale the process started with; the facts are read from that.
    SetThreadLocale(LOCALE_USER_DEFAULT);
    const LCID locale = GetThreadLocale();

    brenutil::LocaleFacts facts;
    facts.twelveHourClock = !LocaleFlag(locale, LOCALE_ITIME, !facts.twelveHourClock);
    facts.leadingZero = LocaleFlag(locale, LOCALE_ITLZERO, facts.leadingZero);
    facts.designatorFirst = LocaleFlag(locale, LOCALE_ITIMEMARKPOSN, facts.designatorFirst);
    facts.timeSeparator = LocaleText(locale, LOCALE_STIME);
    facts.amDesignator = LocaleText(locale, LOCALE_S1159);
    facts.pmDesignator = LocaleText(locale, LOCALE_S2359);
    facts.language = LocaleText(locale, LOCALE_SISO639LANGNAME);
    return facts;
}

std::string AnsiUpperCase(std::string text) {
    if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace dunmoral::win32
