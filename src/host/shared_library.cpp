#include "host/shared_library.h"

#include <dlfcn.h>

void* host_open_library(const char* file_name) { return dlopen(file_name, RTLD_LAZY | RTLD_LOCAL); }

void* host_find_symbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}
