// Windows only: the pixel format of an ordinary double-buffered GL window (32-bit colour, 24-bit depth,
// 8-bit stencil), given to the headless context's hidden window and to shadercheck's preview window alike,
// so that the driver hands both the functions the host's own window would get.
#pragma once

#include <windows.h>

namespace refhost {

// Sets the format on the window's device context; false when the driver offers none (GetLastError says why).
bool setGlPixelFormat(HDC deviceContext);

}  // namespace refhost
