// The dos library: files, directories, packed files, stored tables and functions, other programs.
#pragma once

#include <cstddef>

#include "base/error.h"

struct vqState;

vqError dos_library_open(vqState* L);

// Closes every file and directory and deletes the temporary files.
void dos_free_all();

size_t dos_count_files();
size_t dos_count_directories();
