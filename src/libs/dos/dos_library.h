// The dos library: files, directories, packed files, stored tables and functions, other programs.
#pragma once

#include <cstddef>

#include "base/error.h"

struct vqState;

vqError dos_library_open(vqState* L);

// Writes out what the open files still hold in their buffers: a short write of any (1005), or none.
vqError dos_flush_all_files();

// Closes every file and directory and deletes the temporary files.
void dos_free_all();

size_t dos_count_files();
size_t dos_count_directories();
