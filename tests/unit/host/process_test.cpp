/*
 * Runs real child processes and checks their input, output, environment and exit status, and that
 * a missing program or a passed deadline counts as failure.
 */
#include "host/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(Process, PipesMoreThanAPipeHolds) {
    // Writing all of this 1 MiB before reading any output would stall, as cat blocks once its
    // output pipe is full.
    const vqBytes input(1 << 20, 'x');
    const auto result = host_process_run(
        {.arguments = {"cat"}, .output = vqProcessOutput::Pipe, .input = input}, 60s);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->output == input);
}

TEST(Process, GetsItsEnvironmentAndNoDescriptors) {
    // F_DUPFD takes the lowest free number from 77 up and leaves close-on-exec off, so the child
    // would inherit it by default.
    const vqDescriptor careless(fcntl(STDIN_FILENO, F_DUPFD, 77));
    const auto result = host_process_run(
        {.arguments = {"sh", "-c", "test -e /dev/fd/77 && echo leak; echo $HOME; exit 3"},
         .output = vqProcessOutput::Pipe,
         .environment = {"HOME=elsewhere"}},
        60s);
    ASSERT_TRUE(result);
    EXPECT_EQ(text_of(result->output), "elsewhere\n");
    EXPECT_EQ(result->status, 3);
}

TEST(Process, FailsWhenMissingOrTooSlow) {
    EXPECT_FALSE(host_process_start({.arguments = {"no such program"}}));
    EXPECT_FALSE(host_process_run({.arguments = {"sleep", "1000"}}, 20ms));
}
