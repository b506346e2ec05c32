// A question with buttons, which blocks the player until it is answered.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

constexpr size_t MAX_MESSAGE_BUTTONS = 8; // of more, the box shows the first seven and the last

// The index of the chosen button; closing the box chooses the last. Nothing when no box can be
// shown.
std::optional<size_t> host_message_box(std::string_view title, std::string_view body,
                                       std::span<const std::string> buttons);
