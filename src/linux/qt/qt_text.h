// The program's 8-bit text (UTF-8 on Linux) to and from Qt's strings.
#pragma once

#include <QString>
#include <string>

namespace dunmoral::linux_platform {

// UTF-8; bytes that are not (a contact string kept in Windows-1252) are read as Latin-1.
QString ToQString(const std::string& text);
std::string ToUtf8(const QString& text);

// Qt reads "[*]" in a window title as the place of a modified mark; doubled it shows as written.
QString LiteralWindowTitle(const std::string& text);

}  // namespace dunmoral::linux_platform
