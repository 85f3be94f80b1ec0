// The Windows side of the test support: temporary folders, runs of programs,
// conversions of text and the environment, by the Win32 calls.

// windows.h without the sockets, whose macros (NO_ADDRESS) take names of
// the program's own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "test_support.h"

// Makes throwaway folders, runs a program with its standard handles redirected, and converts text
// through UTF-16. spawn_and_wait joins the quoted arguments into one command line and starts the
// process, then reads standard output itself while one thread reads standard error and another
// enforces the time limit. Both threads are joined before the exit code is read and the handles
// are closed, because they still use them.
TempDir::TempDir() {
    // Shared by all calls in the process and advanced on each attempt, so a name that is taken is
    // followed by a different one: -0-, then -1-.
    static std::atomic<unsigned> made{0};
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("tamarind-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++) + "-" +
                    std::to_string(GetTickCount64() % 100000));
        std::error_code ec;
        // Returns false when the folder already exists, so only a folder made by this very call is
        // accepted.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate.string();
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder";
}

namespace {

// One argument as the C library of the started program splits it again.
std::string quoted(const std::string& arg) {
    // An empty argument must be quoted, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote: there the run is doubled and one more
        // escapes the quote, so one backslash and a quote become three backslashes and a quote. In
        // front of other characters the run is written unchanged.
        if (c == '"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // A run at the end stands before the closing quote and is doubled, so that it does not escape
    // that quote.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// ReadFile fails once the last write handle of the pipe is closed, which ends the loop.
std::string drain(HANDLE pipe) {
    std::string out;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) != 0 && n > 0) out.append(buf, n);
    return out;
}

}  // namespace

ProcessResult spawn_and_wait(const std::string& dir, const std::vector<std::string>& argv, int timeout_seconds) {
    ProcessResult result;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read, out_write, err_read, err_write;
    if (CreatePipe(&out_read, &out_write, &inherited, 0) == 0 || CreatePipe(&err_read, &err_write, &inherited, 0) == 0) {
        ADD_FAILURE() << "CreatePipe failed";
        return result;
    }
    // The pipes were created with both ends inheritable; the read ends are taken back so that the
    // child gets only the write ends.
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    HANDLE null_in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                                 nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_in;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + quoted(a);
    PROCESS_INFORMATION process{};
    // With no application name given, the program is the first word of the command line. The TRUE
    // lets the child inherit the handles named in startup.
    BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  dir.empty() ? nullptr : dir.c_str(), &startup, &process);
    // While this process holds a write end, the drains below cannot reach their end.
    CloseHandle(out_write);
    CloseHandle(err_write);
    CloseHandle(null_in);
    if (started == 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": error " << GetLastError();
        CloseHandle(out_read);
        CloseHandle(err_read);
        return result;
    }
    std::thread err_reader([&] { result.errors = drain(err_read); });
    std::thread waiter([&] {
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_seconds) * 1000) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 255);
        }
    });
    result.console = drain(out_read);
    err_reader.join();
    waiter.join();
    DWORD code = 0;
    // 255 marks a run killed by the waiter, so exit_status keeps its -1 for that code, whoever
    // returned it.
    if (GetExitCodeProcess(process.hProcess, &code) != 0 && code != 255) result.exit_status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(out_read);
    CloseHandle(err_read);
    return result;
}

namespace {

// A name other than CP932 is taken as UTF-8.
UINT code_page_of(const char* name) { return std::string(name) == "CP932" ? 932 : CP_UTF8; }

}  // namespace

// Through UTF-16, refusing any byte that the code page has no character for.
bool try_convert_text(const std::string& text, const char* from, const char* to, std::string& converted) {
    converted.clear();
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return true;
    UINT source = code_page_of(from);
    UINT target = code_page_of(to);
    // The first call only measures; with MB_ERR_INVALID_CHARS it returns 0 for bytes that have no
    // character.
    int units = MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), units);
    BOOL lost = FALSE;
    // For UTF-8 the system demands a null pointer here and fails the call otherwise.
    BOOL* lost_at = target == CP_UTF8 ? nullptr : &lost;
    int bytes = WideCharToMultiByte(target, 0, wide.data(), units, nullptr, 0, nullptr, lost_at);
    converted.assign(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(target, 0, wide.data(), units, converted.data(), bytes, nullptr, lost_at);
    return !lost;
}

// A TAMARIND_CONSOLE in the environment of whoever runs the suite must not
// reach the runs of the tests: the tests that choose an encoding set it
// themselves.
const bool console_override_dropped = [] { return _putenv("TAMARIND_CONSOLE=") == 0; }();
