#include "platform/debug.h"

#include "base/text.h"
#include "host/system.h"

namespace {

constexpr std::string_view PORT_PREFIX = "@rexx:";

struct {
    std::function<vqDebugPort(std::string_view)> find_port;
    vqDebugPort port;
    bool to_output = false;
    bool line_ended = true;
} channel;

} // namespace

void plat_debug_open(std::string_view device) {
    if (device == "@stdout" || device == "@serial")
        channel.to_output = true;
    else if (device.starts_with(PORT_PREFIX) && channel.find_port)
        channel.port = channel.find_port(device.substr(PORT_PREFIX.size()));
}

void plat_debug_print(std::string_view text) {
    text = text_until_nul(text.substr(0, MAX_DEBUG_TEXT));
    channel.line_ended = text.ends_with('\n');
    if (channel.port)
        channel.port(text);
    if (channel.to_output)
        host_write_output(text);
}

void plat_debug_close() { channel.to_output |= !channel.port; }

void plat_debug_shutdown() { channel.port = {}; }

bool plat_debug_line_ended() { return channel.line_ended; }

void plat_debug_set_port_finder(std::function<vqDebugPort(std::string_view)> finder) {
    channel.find_port = std::move(finder);
}
