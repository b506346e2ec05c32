/*
 * Reads the environment, the language preferences and the free memory, and writes to the standard
 * streams with plain write calls. Variables are read through host_environment, so an empty LC_ALL
 * does not hide LANG.
 */
#include "host/system.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "base/text.h"

namespace {

void write_all(int descriptor, std::string_view text) {
    // write may take only part of the text, so the rest is tried again, also after an
    // interruption; another error gives up the remainder.
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written > 0)
            text.remove_prefix(written);
        else if (errno != EINTR)
            return;
    }
}

// "de_AT.UTF-8@euro" gives "de_AT" and "de".
void add_language(std::vector<std::string>& languages, std::string_view locale) {
    for (const char* ends : {".@", "_.@"}) {
        const std::string code(locale.substr(0, locale.find_first_of(ends)));
        // Checked after cutting, so "C.UTF-8" is skipped as well, and a plain "de" is added once
        // though both rounds yield it.
        if (!code.empty() && code != "C" && code != "POSIX" &&
            std::ranges::count(languages, code) == 0)
            languages.push_back(code);
    }
}

} // namespace

std::optional<std::string> host_environment(const char* variable) {
    const char* value = getenv(variable);
    if (!value || !*value)
        return std::nullopt;
    return value;
}

std::optional<std::string> host_take_environment(const char* variable) {
    // The value is copied before unsetenv, which may invalidate what getenv pointed to.
    std::optional<std::string> value = host_environment(variable);
    unsetenv(variable);
    return value;
}

std::vector<std::string> host_languages() {
    std::vector<std::string> languages;
    const std::string preferences = host_environment("LANGUAGE").value_or("");
    for (const std::string_view locale : text_split(preferences, ':'))
        add_language(languages, locale);
    // The first of these that is set decides alone. LANGUAGE "fr:de_AT" with LANG "en_US.UTF-8"
    // gives fr, de_AT, de, en_US, en.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto locale = host_environment(variable)) {
            add_language(languages, *locale);
            break;
        }
    }
    return languages;
}

uint64_t host_free_memory() {
    // Unlike the count of free pages, this figure includes the caches that would be given up.
    const std::unique_ptr<FILE, int (*)(FILE*)> table(fopen("/proc/meminfo", "re"), fclose);
    char line[128];
    uint64_t kilobytes = 0;
    while (table && fgets(line, sizeof line, table.get()))
        if (sscanf(line, "MemAvailable: %" SCNu64, &kilobytes) == 1)
            return kilobytes * 1024;
    // Reached when the table cannot be opened or has no such line.
    return static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

void host_write_output(std::string_view text) { write_all(STDOUT_FILENO, text); }
void host_write_error(std::string_view text) { write_all(STDERR_FILENO, text); }
