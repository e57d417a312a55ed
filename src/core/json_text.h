// JSON text for the programs that read our output: one string literal at a time (RFC 8259).
#pragma once

#include <string>
#include <string_view>

namespace dunmoral {

// `text` as a JSON string, quotes included. Quotes, backslashes and control characters are
// escaped, and so are U+2028 and U+2029, which JavaScript reads as line ends; a byte that is not
// UTF-8 becomes U+FFFD, as JSON text is UTF-8. Any other character stands as it is.
std::string JsonString(std::string_view text);

}  // namespace dunmoral
