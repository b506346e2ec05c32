/*
 * Converts bytes to Base64 text and back, packing three bytes or four characters into the low 24
 * bits of a group and cutting that up again.
 */
#include "libs/dos/base64.h"

#include <algorithm>

namespace {

constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char PADDING = '=';
// A multiple of 3, so that lines break between groups: 54 / 3 * 4 is 72 characters.
constexpr size_t BYTES_PER_LINE = 54;

} // namespace

std::string base64_encode(vqByteView bytes) {
    std::string text;
    for (size_t start = 0; start < bytes.size(); start += 3) {
        if (start > 0 && start % BYTES_PER_LINE == 0)
            text += '\n';
        const size_t count = std::min<size_t>(3, bytes.size() - start);
        uint32_t group = 0;
        for (size_t i = 0; i < count; ++i)
            group |= bytes[start + i] << (16 - 8 * i);
        // One more character than there are bytes carries data, and padding fills the rest: the
        // single byte 0x4D gives TQ==.
        for (size_t i = 0; i < 4; ++i)
            text += i <= count ? ALPHABET[group >> (18 - 6 * i) & 63] : PADDING;
    }
    return text;
}

vqResult<vqBytes> base64_decode(vqByteView text) {
    vqBytes bytes;
    std::string characters;
    uint32_t group = 0;
    for (const uint8_t character : text) {
        if (character <= ' ')
            continue;
        const size_t value = character == PADDING ? 0 : ALPHABET.find(character);
        if (value == ALPHABET.npos)
            return ERR_BASE64;
        // The group needs no reset, since older bits move above the 24 that are read below.
        group = group << 6 | value;
        characters += static_cast<char>(character);
        if (characters.size() < 4)
            continue;
        const int count = characters[2] == PADDING ? 1 : characters[3] == PADDING ? 2 : 3;
        for (int i = 0; i < count; ++i)
            bytes.push_back(group >> (16 - 8 * i) & 0xFF);
        if (count < 3)
            return bytes;
        characters.clear();
    }
    if (!characters.empty())
        return ERR_BASE64;
    return bytes;
}
