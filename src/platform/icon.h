// Workbench icons: the file NAME.info beside a file NAME. Of an icon the player knows the type, the
// default tool and the tool types; the images and all else are kept as they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

struct vqIconProperties {
    uint8_t type = 0;
    std::string default_tool;
    std::vector<std::string> tool_types;
};

// `name` is without ".info". Nothing when there is no icon or it is damaged.
std::optional<vqIconProperties> icon_get_properties(std::string_view name);

// Rewrites an existing icon. Fails with ERR_READ_FILE or ERR_WRITE_FILE, and the name.
vqError icon_put_properties(std::string_view name, const vqIconProperties& properties);
