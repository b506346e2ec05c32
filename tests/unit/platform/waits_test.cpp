// These tests bring their own clock: time passes only when they, or a sleep, say so.
#include "platform/waits.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "host/signals.h"
#include "host/wait.h"
#include "platform/timers.h"

using namespace std::chrono_literals;

namespace {

// Read by host_now() and moved by host_sleep() below, which take the place of the real clock and
// sleep in this test program.
vqTime now;
int sleeps;

// Both keys use number 1, so the kind alone keeps them apart.
constexpr vqTimerKey INTERVAL{vqTimerKind::Interval, {1}};
constexpr vqTimerKey TIMEOUT{vqTimerKind::Timeout, {1}};

class Waits : public testing::Test {
protected:
    void SetUp() override {
        // The deadline has already come, so this doesn't wait.
        host_wait(now); // takes any wake-up that is left over
        now = {};
        sleeps = 0;
    }

    // Timers, pump and hook outlive a test, and the hooks capture its locals.
    void TearDown() override {
        plat_timer_remove_all();
        plat_set_pump({});
        host_set_before_sleep({});
        rt_quit_flag = false;
    }

    static std::vector<vqTimerKey> fired_at(vqTime time) {
        now = time;
        std::vector<vqTimerKey> fired;
        for (vqTimerCursor cursor; const auto key = plat_timer_poll(cursor);)
            fired.push_back(*key);
        return fired;
    }
};

} // namespace

vqTime host_now() { return now; }

void host_sleep(vqDeadline deadline) {
    ++sleeps;
    // Without a deadline the wait is real, since only a thread, child or signal can end it. With
    // one, pending wake-ups are taken first, and only if there are none does the clock jump. It
    // never goes back.
    if (!deadline)
        host_poll(std::nullopt);
    else if (!host_poll(0us))
        now = std::max(now, *deadline);
}

TEST_F(Waits, AnIntervalKeepsItsPhaseAndDropsMissedPeriods) {
    plat_timer_start(INTERVAL, 1000);
    plat_timer_start(TIMEOUT, 1000);
    EXPECT_TRUE(fired_at(999ms).empty());
    EXPECT_EQ(fired_at(1030ms), (std::vector{INTERVAL, TIMEOUT}));
    EXPECT_FALSE(plat_timer_exists(TIMEOUT));
    // Firing 30 ms late doesn't shift the next time to 2030.
    EXPECT_EQ(plat_timer_next_wake(), 2000ms);
    // Several periods were missed but it fires once, and the next is counted from now: 5500 + 1000
    // = 6500. The new interval of 200 applies only after that.
    EXPECT_EQ(fired_at(5500ms), std::vector{INTERVAL});
    plat_timer_change_interval(INTERVAL.id, 200);
    EXPECT_EQ(plat_timer_next_wake(), 6500ms);
    fired_at(6500ms);
    EXPECT_EQ(plat_timer_next_wake(), 6700ms);
}

TEST_F(Waits, ATimerThatNobodyPollsEndsOneWaitOnly) {
    plat_timer_start(INTERVAL, 10);
    // The timer is due at 10 ms and nobody polls it. If it ended the second wait too, callers
    // would spin.
    plat_wait_signals(1s);
    EXPECT_EQ(now, 10ms);
    plat_wait_signals(1s);
    EXPECT_EQ(now, 1s);
}

TEST_F(Waits, ATimedWaitPumpsAfterEachWakeUpAndOtherwiseSleeps) {
    int pumps = 0, presented = 0;
    plat_set_pump([&] { ++pumps; });
    host_set_before_sleep([&] { return ++presented == 1; }); // events are queued at first
    EXPECT_FALSE(plat_wait_event_timeout(500));
    EXPECT_EQ(now, 500ms);
    // The first hook call reports queued events, so that round pumps without sleeping; the second
    // sleeps until the deadline and pumps again.
    EXPECT_EQ(std::tuple(presented, sleeps, pumps), std::tuple(2, 1, 2));

    plat_set_pump([] { rt_quit_flag = true; });
    host_wake();
    EXPECT_TRUE(plat_wait_event_timeout(500));
    EXPECT_EQ(now, 500ms);
}

TEST_F(Waits, AnotherThreadOrAChildEndsAWait) {
    std::atomic<bool> done = false;
    const std::jthread other([&] {
        // Set before the wake-up, so the awakened waiter finds the condition true.
        done = true;
        host_wake();
    });
    EXPECT_TRUE(plat_wait_for([&] { return done.load(); }));

    // More than a pipe usually holds, so the child can finish only if its output is read during
    // the wait.
    vqProcess child = host_process_start({.arguments = {"head", "-c", "300000", "/dev/zero"},
                                          .output = vqProcessOutput::Pipe})
                          .value();
    EXPECT_EQ(plat_await_process(child).value().output.size(), 300000u);
}

TEST(WaitsDeathTest, TheBreakSignalEndsBusyLoopsAndWaits) {
    // Runs the child as a fresh process, without threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        host_install_signal_handlers();
        int pumps = 0;
        plat_set_pump([&] {
            if (++pumps == 3)
                raise(SIGTERM);
        });
        // Leaves only when the signal raised in the third pump is noticed. The wait after it has a
        // condition that is never true, so it must return false for exit code 0.
        while (!plat_pump_if_due()) {
        }
        _exit(plat_wait_for([] { return false; }) ? 1 : 0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
