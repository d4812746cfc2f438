#pragma once
#include <string>
#include <string_view>

namespace carrot {

// Reads the whole of `text` as a decimal number ("2", "-0.5", "1e3", "inf", "nan"), as std::from_chars
// would: no space, sign '+' or hexadecimal, nothing after it, nothing out of a double's range. The same
// on every standard library (the browser build's has no from_chars for doubles).
bool parseNumber(std::string_view text, double& out);

// The shortest text that reads back as the same float ("0", "0.45", "-1e+20"), as std::to_chars gives it
// where the library has one for floats.
std::string shortestText(float f);

}  // namespace carrot
