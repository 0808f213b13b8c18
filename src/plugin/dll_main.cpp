// Windows attaches and detaches the library; the plugin runs nothing of its own on either occasion.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
