/*
 * Feeds app_parse_number() texts that begin with a number and texts that don't, and checks value,
 * consumed length and error code.
 */
#include "runtime/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NumberSyntax, ReadsEveryNotationAndStopsAtWhatFollows) {
    // Length shows where parsing stopped. An exponent or point without digits is left unread, so
    // "7e" takes 1 character. Two minus signs don't cancel: "-$-1" is -1. Hexadecimal values are
    // limited to 2147483647 either way, while decimal ones may become infinite.
    const struct {
        const char* text;
        double value;
        size_t length;
    } cases[] = {
        {"$FF", 255, 3},
        {"$-1f,", -31, 4},
        {"-$-1", -1, 4},
        {"-0x10", -16, 5},
        {"0XaG", 10, 3},
        {"%101", 5, 4},
        {"%2", 0, 1},
        {"1.5e2", 150, 5},
        {"-2E-1x", -0.2, 5},
        {"50%", 50, 2},
        {"7e", 7, 1},
        {"2.", 2, 1},
        {"2.x", 2, 1},
        {"-2.e5", -2, 2},
        {"3.25.5", 3.25, 4},
        {"1.5e+", 1.5, 3},
        {"1.5e-2.5", 0.015, 6},
        {"1e999", HUGE_VAL, 5},
        {"1e-999", 0, 6},
        {"$FF000000", 2147483647, 9},
        {"-$123456789ABCDEF012", -2147483647, 20},
    };
    for (const auto& [text, value, length] : cases) {
        const auto number = app_parse_number(text);
        ASSERT_TRUE(number) << text;
        EXPECT_EQ(number->value, value) << text;
        EXPECT_EQ(number->length, length) << text;
    }
}

TEST(NumberSyntax, RefusesWhatIsNoNumber) {
    // A hexadecimal prefix without digits is a syntax error; text that never starts a number only
    // lacks a value.
    for (const char* text : {"$", "$G", "0x", "0x-1", "$--1"})
        EXPECT_EQ(app_parse_number(text).error(), ERR_SYNTAX) << text;
    for (const char* text : {"", "-", " 1", "+1", ".5", "abc", "--1", "inf"})
        EXPECT_EQ(app_parse_number(text).error(), ERR_VALUE_EXPECTED) << text;
}
