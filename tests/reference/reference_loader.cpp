#include "reference_loader.h"

#include <dlfcn.h>

// RTLD_LOCAL keeps the library's symbols out of the process's namespace, and
// the library is linked with -Bsymbolic, so that its code uses its own
// globals and functions, never the program's of the same name.
const reference_api* load_reference_library(std::string& error) {
    static const reference_api* loaded = nullptr;
    static std::string load_error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        void* handle = ::dlopen(TAMARIND_REFERENCE_LIB, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            load_error = std::string("cannot load ") + TAMARIND_REFERENCE_LIB + ": " + (why ? why : "?");
        } else {
            auto api = reinterpret_cast<const reference_api* (*)()>(::dlsym(handle, "tamarind_reference_api"));
            if (api == nullptr) load_error = std::string(TAMARIND_REFERENCE_LIB) + " lacks its entry point";
            else loaded = api();
        }
    }
    error = load_error;
    return loaded;
}
