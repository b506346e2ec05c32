/*
 * Gives null for a missing library or symbol.
 */
#include "host/shared_library.h"

#include <dlfcn.h>

#include <cerrno>
#include <new>

void* host_open_library(const char* file_name) {
    // Cleared so that an older ENOMEM is not taken for this call's.
    errno = 0;
    void* library = dlopen(file_name, RTLD_LAZY | RTLD_LOCAL);
    if (!library && errno == ENOMEM)
        throw std::bad_alloc();
    return library;
}

void* host_find_symbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}
