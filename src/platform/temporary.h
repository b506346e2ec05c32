// Names for temporary files. They lie in a directory that is private to this run, so nobody can
// put a file or a link there first. Whoever asks for a name deletes the file.
#pragma once

#include <string>

#include "base/error.h"

// A new full name without an extension. The file is not created. Fails with ERR_CREATE_DIRECTORY.
vqResult<std::string> plat_temp_name();

// Removes the directory if it is empty.
void plat_remove_temp_directory();
