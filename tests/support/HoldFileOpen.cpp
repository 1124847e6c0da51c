// Holds a file open as a media player does while it plays it: for reading,
// sharing reading and writing but not deletion, so that another program
// can neither replace nor remove it. Prints "held" once it holds the file,
// then waits until it is ended. Windows only.
//
//   hold_file_open.exe FILE

#include <windows.h>

#include <cstdio>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) {
        std::fputs("usage: hold_file_open FILE\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileW(arguments[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("not opened: error %lu\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    Sleep(INFINITE);
}
