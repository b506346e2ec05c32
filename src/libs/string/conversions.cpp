// Between numbers and text.
#include <algorithm>
#include <bitset>
#include <cstdlib>

#include "libs/data_type.h"
#include "libs/string/commands.h"
#include "runtime/command.h"
#include "runtime/number_syntax.h"

namespace {

constexpr int32_t DECIMAL = 10;
constexpr int32_t SMALLEST_BASE = 2;
constexpr int32_t LARGEST_BASE = 36;

// 0 unless only white space follows the digits. What does not fit 32 bits saturates.
uint32_t parse_in_base(const std::string& text, int32_t base) {
    char* end = nullptr;
    // Leading white space and a sign are accepted. Without digits `end` stays at the start, so any
    // text left there, as in "xyz" in base 16, fails the test below and gives 0.
    const int64_t value = std::strtoll(text.c_str(), &end, base);
    if (!std::ranges::all_of(std::string_view(end), char_is_space))
        return 0;
    // A negative value that fits wraps around: "-1" gives 4294967295. strtoll stops at the limits
    // of 64 bits, so even longer numbers end up saturated here.
    return value > UINT32_MAX || value < -int64_t{UINT32_MAX} ? UINT32_MAX
                                                              : static_cast<uint32_t>(value);
}

int return_identity(vqState* L, const char* kind, const void* address) {
    return rt_return_string(L, text_format("%s: %p", kind, address));
}

} // namespace

// StrStr(number[, decimals])
int cmd_str_str(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    std::string text = vm_number_to_text(vm_check_number(L, 1));
    const int32_t decimals = rt_opt_int_arg(L, 2, 2);
    if (const size_t point = text.find('.'); point != std::string::npos) {
        // Digits are cut and not rounded: "3.14159" with 2 decimals is cut at 1 + 1 + 2 = 4 and
        // gives "3.14". With 0 the point goes too.
        const size_t cut = decimals == 0 ? point : point + 1 + std::max(decimals, 0);
        // An exponent survives the cut: "1.23456e+20" becomes "1.23e+20". Without one, the end of
        // the text takes its place.
        const size_t exponent = std::min(text.find('e'), text.size());
        if (cut < exponent)
            text.erase(cut, exponent - cut);
    }
    return rt_return_string(L, text);
}

// HexStr(number)
int cmd_hex_str(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The cast shows negative numbers as their 32-bit pattern, so -1 gives "$FFFFFFFF".
    return rt_return_string(L, text_format("$%X", static_cast<uint32_t>(vm_check_int(L, 1))));
}

// BinStr(number[, type])
int cmd_bin_str(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    switch (rt_opt_int_arg(L, 2, DATA_INTEGER)) {
    case DATA_INTEGER:
        return rt_return_string(L, std::bitset<32>(vm_check_int(L, 1)).to_string());
    case DATA_SHORT:
        return rt_return_string(L, std::bitset<16>(rt_get_int_arg(L, 1)).to_string());
    case DATA_BYTE: {
        const int32_t value = rt_get_int_arg(L, 1);
        // A value outside 16 signed bits counts as 0, and of the others the low 8 bits are shown:
        // 40000 gives eight zeros, 257 gives 00000001.
        return rt_return_string(
            L, std::bitset<8>(std::in_range<int16_t>(value) ? value : 0).to_string());
    }
    default:
        return rt_return_string(L, "");
    }
}

// PadNum(number, width)
int cmd_pad_num(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const int32_t number = rt_get_int_arg(L, 1);
    const int32_t width = rt_get_int_arg(L, 2);
    if (width < 1 || number < 0)
        return ERR_WRONG_USAGE;
    std::string text = std::to_string(number);
    // Only pads, never cuts: 7 at width 3 gives "007", and 1234 at width 2 stays. The test also
    // keeps the unsigned subtraction from wrapping.
    if (width > std::ssize(text))
        text.insert(0, width - text.size(), '0');
    return rt_return_string(L, text);
}

// ToString(value)
int cmd_to_string(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // A metamethod goes before the type, so an object can replace the default text.
    if (vm_call_meta(L, 1, "__tostring"))
        return 1;
    switch (vm_type(L, 1)) {
    case VM_TYPE_NUMBER:
    case VM_TYPE_STRING:
        // The single argument is converted in its own slot, which is also the top of the stack,
        // and so becomes the result.
        vm_to_string(L, 1);
        return 1;
    case VM_TYPE_BOOLEAN:
        return rt_return_string(L, vm_to_boolean(L, 1) ? "true" : "false");
    case VM_TYPE_TABLE:
        return return_identity(L, "Table", vm_to_pointer(L, 1));
    case VM_TYPE_FUNCTION:
        return return_identity(L, "Function", vm_to_pointer(L, 1));
    case VM_TYPE_USERDATA:
    case VM_TYPE_LIGHT_USERDATA:
        return return_identity(L, "UserData", vm_to_userdata(L, 1));
    case VM_TYPE_THREAD:
        return return_identity(L, "Thread", vm_to_pointer(L, 1));
    default:
        return rt_return_string(L, "Nil");
    }
}

// Val(text)
int cmd_val(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqResult<vqParsedNumber> parsed = app_parse_number(vm_check_string(L, 1));
    vm_push_number(L, parsed ? parsed->value : 0);
    // A length of 0 tells the script that nothing was parsed, as opposed to a number that is 0.
    vm_push_number(L, parsed ? parsed->length : 0);
    return 2;
}

// ToNumber(text[, base])
int cmd_to_number(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const int32_t base = rt_opt_int_arg(L, 2, DECIMAL);
    // Base 10 is left to the VM and so is not held to 32 bits like the other bases.
    if (base == DECIMAL)
        return rt_return_number(L, vm_to_number(L, 1));
    const std::string text(vm_check_string(L, 1));
    // This also keeps out base 0, with which strtoll would choose the base from the prefix.
    if (base < SMALLEST_BASE || base > LARGEST_BASE)
        return ERR_WRONG_USAGE;
    return rt_return_number(L, parse_in_base(text, base));
}
