#pragma once
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// A GoogleTest case name may hold only letters, digits and underscores, and `ctest -R` picks cases by it:
// "exactly five away" -> "exactly_five_away", "0.375" -> "0_375", "-0.75" -> "minus0_75".
std::string caseName(std::string_view text);

// Parts joined by '_', each made a name part as above; numbers in their shortest form.
template <class... Parts>
std::string caseName(const Parts&... parts) {
    std::ostringstream s;
    const char* sep = "";
    ((s << sep << parts, sep = " "), ...);
    return caseName(std::string_view(s.str()));
}

}  // namespace testing_support
