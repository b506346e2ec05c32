// Requesters: questions to the user, asked by another process while the displays keep answering.
//
// Each function returns when the user has answered. When the player must stop before that, the
// requester is taken down and counts as cancelled. See docs/desktop.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

enum vqRequestMode : int32_t { REQ_NORMAL, REQ_MULTISELECT, REQ_SAVEMODE };

// File and path requesters begin where the last choice was made, unless they are told otherwise.
// Both fail with ERR_OUT_OF_MEMORY when they cannot be shown.
struct vqFileRequest {
    std::string_view title;
    std::string_view filter; // extensions separated by "|", or a pattern that begins with "#"
    vqRequestMode mode = REQ_NORMAL;
    std::optional<std::string_view> directory;
    std::optional<std::string_view> file;
};

// The full names of the chosen files; none when cancelled.
vqResult<std::vector<std::string>> req_file(const vqFileRequest& request);

// The full name of the chosen directory; empty when cancelled.
vqResult<std::string> req_path(std::string_view title, vqRequestMode mode,
                               std::optional<std::string_view> directory);

struct vqStringRequest {
    std::string_view title;
    std::string_view body;
    std::string_view default_text;
    bool want_number = false;
    int32_t max_length = 0; // of a text: 1 to 1024, and 1024 for anything else
    bool hidden = false;
};

// ERR_USER_ABORT when cancelled, and ERR_CANNOT_OPEN when it cannot be shown.
vqResult<std::string> req_string(const vqStringRequest& request);

// `gadgets` are the answers, separated by "|"; there is one "OK" without them. They count from 1,
// but the last is 0. Nothing when no requester can be shown.
std::optional<int> req_system(std::string_view title, std::string_view body,
                              std::string_view gadgets);

// The same for the player's own questions and notices, which come before or after the script runs.
std::optional<int> plat_message_request(std::string_view title, std::string_view body,
                                        std::string_view gadgets = {});
