#pragma once
// A file held open by a second program the way a media player holds the
// file it plays (tests/support/HoldFileOpen.cpp), for as long as the object
// lives. Windows only: the sharing modes that make a held file matter are
// Windows's.

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bresk::test {

class HeldByAnotherProgram {
public:
    // holder is the path of hold_file_open.exe.
    HeldByAnotherProgram(const std::filesystem::path& holder, const std::filesystem::path& file) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
            throw std::runtime_error("no pipe to the holding program");
        }
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        std::wstring command = L"\"" + std::filesystem::path(holder).make_preferred().wstring() +
                               L"\" \"" + std::filesystem::path(file).make_preferred().wstring() +
                               L"\"";
        const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &process_);
        CloseHandle(writeEnd);
        std::string said;
        char buffer[64];
        DWORD got = 0;
        while (started && said.find('\n') == std::string::npos &&
               ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            said.append(buffer, got);
        }
        CloseHandle(readEnd);
        if (!started || said.rfind("held", 0) != 0) {
            end();
            throw std::runtime_error("the holding program did not hold the file: " + said);
        }
    }
    ~HeldByAnotherProgram() { end(); }
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

private:
    void end() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, INFINITE);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
            process_ = {};
        }
    }

    PROCESS_INFORMATION process_{};
};

}  // namespace bresk::test
