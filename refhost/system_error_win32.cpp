#include "refhost/system_error_win32.h"

#include <windows.h>

namespace refhost {

std::string systemErrorText(unsigned long code) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ')) words.pop_back();
    // Some texts name their subject as an insert, which no caller here has to give.
    for (std::string::size_type insert; (insert = words.find("%1")) != std::string::npos;)
        words.replace(insert, 2, "the file");
    const std::string number = "error " + std::to_string(code);
    return words.empty() ? number : words + " (" + number + ")";
}

}  // namespace refhost
