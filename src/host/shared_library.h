// Libraries that are loaded when first needed, because linking them would slow every start.
#pragma once

// Null when it is not installed. It stays loaded. Throws std::bad_alloc when memory runs out on the
// way, so that a library kept in a static is looked for again.
void* host_open_library(const char* file_name);

// Null when the library is null or lacks the name.
void* host_find_symbol(void* library, const char* name);

template <typename Function>
Function* host_find_function(void* library, const char* name) {
    return reinterpret_cast<Function*>(host_find_symbol(library, name));
}

// A member `name` that holds the function of that name, in a struct that has a `library` before it
// and a `complete` flag, which is cleared when the function is missing.
#define VQ_IMPORT(name)                                                                            \
    decltype(&::name) name = host_import<decltype(::name)>(library, #name, complete)

template <typename Function>
Function* host_import(void* library, const char* name, bool& complete) {
    Function* function = host_find_function<Function>(library, name);
    complete &= function != nullptr;
    return function;
}
