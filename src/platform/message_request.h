// The player's own questions and notices, which come before or after the script runs.
#pragma once

#include <optional>
#include <string_view>

// `gadgets` are the answers, separated by "|"; there is one "OK" without them. They count from 1,
// but the last is 0. Nothing when no requester can be shown.
std::optional<int> plat_message_request(std::string_view title, std::string_view body,
                                        std::string_view gadgets = {});
