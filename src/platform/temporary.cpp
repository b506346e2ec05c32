/*
 * Hands out numbered names in one private directory, which is made at the first request and made
 * again if it has vanished.
 */
#include "platform/temporary.h"

#include "host/files.h"
#include "host/paths.h"
#include "host/places.h"

namespace {

std::optional<std::string> directory;
// Never set back, so a number is not used twice even when the directory is a new one.
uint64_t names_given = 0;

} // namespace

vqResult<std::string> plat_temp_name() {
    if (!directory || host_is_missing(*directory))
        directory = host_make_private_directory();
    if (!directory)
        return error_with_text(ERR_CREATE_DIRECTORY, "for temporary files");
    return host_name_of(host_join_path(*directory, "temp" + std::to_string(++names_given)));
}

void plat_remove_temp_directory() {
    // If the removal fails, the directory stays known and later names still go there.
    if (directory && host_remove(*directory))
        directory.reset();
}
