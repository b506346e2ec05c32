#include "platform/services.h"

#include "base/text.h"
#include "host/system.h"

uint64_t plat_avail_mem() { return host_free_memory(); }

vqError plat_find_pubscreen(std::string_view name) {
    return text_equal_nocase(name, "Workbench") ? VQ_OK : ERR_PUBLIC_SCREEN_NOT_FOUND;
}
