// What travels between ARexx ports: one line for a message and one for its reply (docs/arexx.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct vqRexxMessage {
    enum class Kind { Command, NoReply, Debug };

    Kind kind = Kind::Command;
    std::string text;
};

struct vqRexxReply {
    int32_t code = 0;      // 0 for success
    int32_t secondary = 0; // of a failure
    std::string result;    // of a success
};

constexpr int32_t REXX_CODE_WARNING = 5;
constexpr int32_t REXX_CODE_ERROR = 10;
constexpr int32_t REXX_CODE_FATAL = 20; // also stands for a reply that never came, or made no sense

// Lines are without their line feed.
std::string rexx_line_of(const vqRexxMessage& message);
std::string rexx_line_of(const vqRexxReply& reply);

std::optional<vqRexxMessage> rexx_parse_message(const std::optional<std::string>& line);
vqRexxReply rexx_parse_reply(const std::optional<std::string>& line);
