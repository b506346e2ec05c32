// Facts about the machine and the user, and the standard streams.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An empty variable counts as unset.
std::optional<std::string> host_environment(const char* variable);

// Like host_environment, and removes the variable so that no child inherits it.
std::optional<std::string> host_take_environment(const char* variable);

// The user's languages as codes such as "de_AT" and "de", most wanted first.
std::vector<std::string> host_languages();

uint64_t host_free_memory();

// Unbuffered.
void host_write_output(std::string_view text);
void host_write_error(std::string_view text);
