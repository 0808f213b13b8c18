// Windows' own words for an error code, for messages that a person reads.
#pragma once

#include <string>

namespace refhost {

// "The specified module could not be found. (error 126)"; the number alone when Windows has no text.
std::string systemErrorText(unsigned long code);

}  // namespace refhost
