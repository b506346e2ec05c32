/*
 * Wraps plain functions on doubles and 32-bit words as script commands. Handler templates take the
 * wrapped function as a parameter, check the arguments and push the result, so a new command is
 * often just one more entry in COMMANDS. One-argument functions also carry a quick form, which
 * works on a double without the stack. Opening the library registers the tables and seeds the
 * generator that Rnd and RndF draw from.
 */
#include "libs/math/math_library.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "base/random.h"
#include "host/calendar.h"
#include "libs/data_type.h"
#include "runtime/command.h"

namespace {

constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;
constexpr double LOG10_OF_2 = 0.3010299956639812;
constexpr int WORD_BITS = 32;

// Real numbers

// Name(x)
template <double (*function)(double)>
int cmd_of_one(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, function(vm_check_number(L, 1)));
}

// Through a lambda, so that a function that the compiler knows, such as std::sqrt, is inlined
// rather than called in the C library.
template <double (*function)(double)>
constexpr vqQuickForm QUICK_OF_ONE{.of_number = [](double x) { return function(x); }};

// Builds the handler and the quick form from one function, so that the two can't drift apart.
template <double (*function)(double)>
constexpr vqLibReg of_one(std::string_view name) {
    return {name, cmd_of_one<function>, &QUICK_OF_ONE<function>};
}

// Add(a, b), Sub(a, b), Mul(a, b)
template <typename Operation>
int cmd_arithmetic(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    // Read in a statement of its own, because C++ leaves the order of evaluating call arguments
    // open. This way the first argument is checked first.
    const double a = vm_check_number(L, 1);
    return rt_return_number(L, Operation{}(a, vm_check_number(L, 2)));
}

// Pow(x, y), ATan2(y, x), LdExp(x, exponent). From here on the second argument is read first.
template <double (*function)(double, double)>
int cmd_of_two(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const double second = vm_check_number(L, 2);
    return rt_return_number(L, function(vm_check_number(L, 1), second));
}

// Div(a, b), Mod(a, b)
template <double (*function)(double, double)>
int cmd_division(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const double divisor = vm_check_number(L, 2);
    // Negative zero equals 0 and is refused too. The test comes before the first argument is read,
    // so a zero divisor is reported even if that argument is bad.
    if (divisor == 0)
        return ERR_DIVISION_BY_ZERO;
    return rt_return_number(L, function(vm_check_number(L, 1), divisor));
}

// Rt(x, degree)
int cmd_rt(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const double degree = vm_check_number(L, 2);
    if (degree <= 0)
        return degree == 0 ? ERR_DIVISION_BY_ZERO : ERR_WRONG_USAGE;
    // The root is taken as a power: Rt(16, 4) raises 16 to 0.25 and gives 2.
    return rt_return_number(L, std::pow(vm_check_number(L, 1), 1 / degree));
}

double quotient(double a, double b) { return a / b; }
double scaled(double x, double exponent) { return std::ldexp(x, to_int32(exponent)); }
// Each comparison counts as 1 or 0, so -3 gives 0 - 1 = -1, while zero and NaN give 0.
double sign(double x) { return (x > 0) - (x < 0); }
double truncated(double x) { return to_int32(x); }
// modf returns the fraction with the sign of x, so -2.75 gives -0.75. The whole part goes into the
// local copy of x and is dropped.
double fraction(double x) { return std::modf(x, &x); }
double rounded(double x) { return rt_round_to_int(x); }
// Divides by the logarithm of 2 to change the base: for 8 that is about 0.90309 / 0.30103 = 3.
double binary_logarithm(double x) { return std::log10(x) / LOG10_OF_2; }
double degrees(double x) { return x / RADIANS_PER_DEGREE; }
double radians(double x) { return x * RADIANS_PER_DEGREE; }

// FrExp(x)
int cmd_fr_exp(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    int exponent = 0;
    // This call fills `exponent`, so it must come before the push below. For 8 the results are 0.5
    // and 4, as 0.5 * 2^4 = 8.
    vm_push_number(L, std::frexp(vm_check_number(L, 1), &exponent));
    vm_push_number(L, exponent);
    return 2;
}

// Min(a, b, ...), Max(a, b, ...)
template <typename Beats>
int cmd_extreme(vqState* L) {
    const int count = rt_check_arg_count(L, 2, ANY_ARG_COUNT);
    double best = vm_check_number(L, 1);
    for (int index = 2; index <= count; ++index) {
        // The comparison is strict, so among equals the earlier argument stays. A NaN candidate
        // never wins, but a NaN in first place is never replaced.
        if (const double candidate = vm_check_number(L, index); Beats{}(candidate, best))
            best = candidate;
    }
    return rt_return_number(L, best);
}

// The lower bound is tested first and so wins if the bounds are swapped: x = 5 with low 10 and
// high 1 gives 10.
double limited(double x, double low, double high) { return x < low ? low : x > high ? high : x; }

// Moves x by one span at most. With bounds 0 and 360, 370 gives 10 and -10 gives 350, but 730
// gives 370. The upper bound is outside the range, so 360 becomes 0.
double wrapped_once(double x, double low, double high) {
    return x < low ? high - (low - x) : x >= high ? low + (x - high) : x;
}

// Limit(x, low, high), Wrap(x, low, high)
template <double (*function)(double, double, double)>
int cmd_in_range(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const double x = vm_check_number(L, 1);
    const double low = vm_check_number(L, 2);
    return rt_return_number(L, function(x, low, vm_check_number(L, 3)));
}

// Rnd(count)
int cmd_rnd(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t count = rt_get_int_arg(L, 1);
    if (count <= 0)
        return count == 0 ? ERR_DIVISION_BY_ZERO : ERR_WRONG_USAGE;
    return rt_return_number(L, to_int32(crt_rand() * count));
}

// RndF()
int cmd_rnd_f(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, crt_rand());
}

// Words of 32 bits

uint32_t word_arg(vqState* L, int index) { return vm_check_int(L, index); }

uint32_t with_bits(uint32_t word, uint32_t mask) { return word | mask; }
uint32_t without_bits(uint32_t word, uint32_t mask) { return word & ~mask; }
// Yields 0 or 1 and not the masked bits: testing bit 3 of 8 gives 1.
uint32_t has_bits(uint32_t word, uint32_t mask) { return (word & mask) != 0; }

// BitSet(x, bit), BitClear(x, bit), BitTest(x, bit)
template <uint32_t (*function)(uint32_t, uint32_t)>
int cmd_one_bit(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const uint32_t word = word_arg(L, 1);
    const int32_t bit = rt_get_int_arg(L, 2);
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so the bit must
    // be 0 to 31. BitSet(1, 3) then combines 1 with 1u << 3 = 8 and returns 9.
    if (bit < 0 || bit >= WORD_BITS)
        return ERR_WRONG_USAGE;
    return rt_return_number(L, function(word, 1u << bit));
}

// BitXor(a, b)
int cmd_bit_xor(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const uint32_t word = word_arg(L, 1);
    return rt_return_number(L, word ^ word_arg(L, 2));
}

// BitComplement(x)
int cmd_bit_complement(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The word is unsigned, so the complement of 0 is 4294967295 and not -1.
    return rt_return_number(L, ~word_arg(L, 1));
}

// Only the low five bits of a count matter.
uint32_t shift_left(uint32_t word, uint32_t count) { return word << count % WORD_BITS; }
uint32_t shift_right(uint32_t word, uint32_t count) { return word >> count % WORD_BITS; }
// The signed type makes >> copy the top bit downwards, so -16 moved by 2 gives -4.
int32_t shift_signed(int32_t word, uint32_t count) { return word >> count % WORD_BITS; }

// Shl(x, count), Shr(x, count), Sar(x, count)
template <auto shift>
int cmd_shift(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const uint32_t word = word_arg(L, 1);
    // A negative count becomes a large unsigned one before the shift reduces it: -1 turns into
    // 4294967295, which moves the word by 31.
    return rt_return_number(L, shift(word, rt_get_int_arg(L, 2)));
}

// Rol(x, count[, type]), Ror(x, count[, type]). A narrow value moved past its width becomes 0.
template <auto shift, auto shift_back>
int cmd_rotate(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const uint32_t count = rt_get_int_arg(L, 2);
    const uint32_t bits = 8 * data_type_width(rt_opt_int_arg(L, 3, DATA_INTEGER));
    if (bits == 0)
        return ERR_WRONG_USAGE;
    // Bits must be 1 to 32 here. A width of 0 would shift by 32, which is undefined, and so is
    // refused above.
    const uint32_t mask = UINT32_MAX >> (WORD_BITS - bits);
    const uint32_t value = word_arg(L, 1) & mask;
    // The bits pushed out at one end are brought in at the other. For 0x81 in 8 bits and a count
    // of 1, Rol joins 0x102 and 0x01 to 0x103, and the mask leaves 0x03.
    return rt_return_number(L, (shift(value, count) | shift_back(value, bits - count)) & mask);
}

// Cast(x, signed, type)
int cmd_cast(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const uint32_t word = word_arg(L, 1);
    const bool is_signed = rt_get_int_arg(L, 2) != 0;
    const int bits = 8 * data_type_width(rt_get_int_arg(L, 3));
    if (bits == 0)
        return ERR_WRONG_USAGE;
    // The value goes up to the top of the word and back down, so that its own top bit sits in the
    // sign bit. With 8 bits, 0xFF moves up by 24 to 0xFF000000 and comes back as -1 when signed,
    // as 255 when not.
    const int spare = WORD_BITS - bits;
    if (is_signed)
        return rt_return_number(L, shift_signed(word << spare, spare));
    return rt_return_number(L, shift_right(word << spare, spare));
}

// Rol and Ror share one handler and differ in the order of the two shifts.
constexpr vqLibReg COMMANDS[] = {
    {"Add", cmd_arithmetic<std::plus<>>},
    {"Sub", cmd_arithmetic<std::minus<>>},
    {"Mul", cmd_arithmetic<std::multiplies<>>},
    {"Div", cmd_division<quotient>},
    {"Mod", cmd_division<std::fmod>},
    of_one<std::fabs>("Abs"),
    of_one<sign>("Sgn"),
    of_one<truncated>("Int"),
    of_one<fraction>("Frac"),
    of_one<rounded>("Round"),
    of_one<std::floor>("Floor"),
    of_one<std::ceil>("Ceil"),
    {"Min", cmd_extreme<std::less<>>},
    {"Max", cmd_extreme<std::greater<>>},
    {"Limit", cmd_in_range<limited>},
    {"Wrap", cmd_in_range<wrapped_once>},
    of_one<std::sqrt>("Sqrt"),
    {"Pow", cmd_of_two<std::pow>},
    {"Rt", cmd_rt},
    of_one<std::exp>("Exp"),
    of_one<std::log>("Ln"),
    of_one<binary_logarithm>("Ld"),
    of_one<std::log10>("Log"),
    {"FrExp", cmd_fr_exp},
    {"LdExp", cmd_of_two<scaled>},
    of_one<std::sin>("Sin"),
    of_one<std::cos>("Cos"),
    of_one<std::tan>("Tan"),
    of_one<std::asin>("ASin"),
    of_one<std::acos>("ACos"),
    of_one<std::atan>("ATan"),
    {"ATan2", cmd_of_two<std::atan2>},
    of_one<degrees>("Deg"),
    of_one<radians>("Rad"),
    {"Rnd", cmd_rnd},
    {"RndF", cmd_rnd_f},
    {"BitSet", cmd_one_bit<with_bits>},
    {"BitClear", cmd_one_bit<without_bits>},
    {"BitTest", cmd_one_bit<has_bits>},
    {"BitXor", cmd_bit_xor},
    {"BitComplement", cmd_bit_complement},
    {"Shl", cmd_shift<shift_left>},
    {"Shr", cmd_shift<shift_right>},
    {"Sar", cmd_shift<shift_signed>},
    {"Rol", cmd_rotate<shift_left, shift_right>},
    {"Ror", cmd_rotate<shift_right, shift_left>},
    {"Cast", cmd_cast},
};

constexpr vqConstantDef CONSTANTS[] = {{"PI", std::numbers::pi}};

} // namespace

void math_library_open(vqState* L) {
    rt_register_library(L, "math", COMMANDS, CONSTANTS);
    // The seed counts whole seconds, so two openings within the same second seed alike.
    crt_seed(floor<std::chrono::seconds>(host_current_date()).time_since_epoch().count());
}
