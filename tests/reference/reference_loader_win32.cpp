// windows.h without the sockets, whose macros (NO_ADDRESS) take names of
// the program's own.
#define WIN32_LEAN_AND_MEAN
#include "reference_loader.h"

#include <windows.h>

// The Windows form of reference_loader.cpp: a DLL keeps its own globals and
// binds its own calls to its own functions without being told.
const reference_api* load_reference_library(std::string& error) {
    static const reference_api* loaded = nullptr;
    static std::string load_error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        HMODULE handle = LoadLibraryA(TAMARIND_REFERENCE_LIB);
        if (handle == nullptr) {
            load_error = std::string("cannot load ") + TAMARIND_REFERENCE_LIB + ": error " + std::to_string(GetLastError());
        } else {
            auto api = reinterpret_cast<const reference_api* (*)()>(
                reinterpret_cast<void*>(GetProcAddress(handle, "tamarind_reference_api")));
            if (api == nullptr) load_error = std::string(TAMARIND_REFERENCE_LIB) + " lacks its entry point";
            else loaded = api();
        }
    }
    error = load_error;
    return loaded;
}
