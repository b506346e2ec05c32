/*
 * Splits the answers at each bar into buttons, shows the host's message box and converts the
 * chosen index.
 */
#include "platform/message_request.h"

#include <vector>

#include "host/window/message_box.h"
#include "platform/messages.h"

std::optional<int> plat_message_request(std::string_view title, std::string_view body,
                                        std::string_view gadgets) {
    std::vector<std::string> buttons(1);
    for (const char character : gadgets.empty() ? plat_error_text(MSG_OK) : std::string(gadgets)) {
        if (character == '|')
            buttons.emplace_back();
        else
            buttons.back() += character;
    }
    const std::optional<size_t> chosen = host_message_box(title, body, buttons);
    if (!chosen)
        return std::nullopt;
    // With "Yes|No|Cancel" the indices 0, 1 and 2 become 1, 2 and 0; a single button gives 0.
    return static_cast<int>((*chosen + 1) % buttons.size());
}
