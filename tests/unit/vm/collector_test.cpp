/*
 * Tests what the collector frees, keeps and finalises, by dropping values from the stack and
 * calling collect(). The order of finalisers is read from the global string finalized, to which
 * finalize() adds a letter per userdata; the fixture clears it for each test. Weak tables are
 * judged by counting the entries that remain.
 */
#include "machine.h"

namespace {

std::string finalized;

// A userdata holds a letter. Finalising a '!' fails, and an 'r' comes back as the global "saved".
int finalize(vqState* L) {
    // Recorded before the possible failure, so a finaliser that fails still shows in the order.
    finalized += *static_cast<char*>(vm_to_userdata(L, 1));
    if (finalized.back() == '!')
        vm_raise_error(L, ERR_SCRIPT_ERROR);
    if (finalized.back() == 'r')
        vm_set_field(L, VM_GLOBALS_INDEX, "saved");
    return 0;
}

class Collector : public Machine {
protected:
    Collector() { finalized.clear(); }

    void push_finalizable(std::string_view letters) {
        for (char letter : letters) {
            *static_cast<char*>(vm_new_userdata(L, 1)) = letter;
            vm_push_cclosure(L, finalize);
            give_metamethod("__gc");
        }
    }

    void push_weak_table(const char* mode) {
        vm_new_table(L);
        push(mode);
        give_metamethod("__mode");
    }

    int count_entries(int table) {
        int count = 0;
        // vm_next() replaces the key on top with the next pair, and popping the value leaves the
        // key for the next turn. At the end nothing stays behind. The index has to count from the
        // bottom, as the top moves.
        for (vm_push_nil(L); vm_next(L, table); vm_pop(L))
            ++count;
        return count;
    }
};

TEST_F(Collector, ThresholdsFollowTheBytesInUse) {
    EXPECT_EQ(vm_get_gc_threshold(L) / 4, vm_get_gc_count(L));
    const int32_t at_start = vm_get_gc_count(L);

    // Tables, strings and closures, made and dropped 20000 times.
    const Function litter = {{abc(OP_LOADBOOL, 0, 0), abx(OP_LOADK, 1, 0), abc(OP_LOADBOOL, 2, 1),
                              abc(OP_NEWTABLE, 3, 4, 2), abc(OP_MOVE, 4, 0),
                              abc(OP_CONCAT, 4, 4, 5), abx(OP_CLOSURE, 4, 0),
                              vm_encode_asbx(OP_FORLOOP, 0, -5), END},
                             {20000.},
                             {{{END}}}};
    run(litter);
    EXPECT_LT(vm_get_gc_count(L), 8 * at_start);

    vm_set_gc_threshold(L, -1);
    run(litter);
    EXPECT_EQ(vm_get_gc_threshold(L), 4194303);
    EXPECT_GT(vm_get_gc_count(L), 2000);

    for (int i = 0; i < 12; ++i) // the string table halves once a collection
        collect();
    EXPECT_LE(vm_get_gc_count(L), at_start + 1);
    EXPECT_EQ(vm_get_gc_threshold(L) / 2, vm_get_gc_count(L));
}

TEST_F(Collector, WeakTablesLoseObjectsButNotStrings) {
    for (const auto& [mode, expected] : {std::pair{"", 8}, {"k", 7}, {"v", 5}, {"kv", 4}}) {
        vm_set_top(L, 0);
        push_weak_table(mode);
        vm_new_table(L); // stays on the stack
        // The first letter is the key and the second the value: 't' is a table that nothing else
        // holds, 'k' the one kept at index 2. Weak keys lose "ta", leaving 7 of 8; weak values
        // lose "1t", "bt" and "ct", leaving 5; both together leave 4.
        const auto store = [&](std::string_view kinds) {
            for (char kind : kinds) {
                if (kind == 't')
                    vm_new_table(L);
                else if (kind == 'k')
                    vm_push_value(L, 2);
                else
                    push(std::isdigit(kind) ? Constant(kind - '0' + 0.) : std::string(3, kind));
            }
            vm_raw_set(L, 1);
        };
        for (const char* entry : {"ta", "1t", "bt", "ct", "de", "kf", "gk", "2h"})
            store(entry);
        collect();
        EXPECT_EQ(count_entries(1), expected) << mode;
    }
}

// A node whose value was cleared keeps its key, but not once the key is collected: the object made
// next in its place is no key of the table.
TEST_F(Collector, ClearedNodesLoseTheKeysThatAreCollected) {
    vm_new_table(L);
    vm_new_table(L);
    const void* key = vm_to_pointer(L, 2);
    for (bool stored : {true, false}) {
        vm_push_value(L, 2);
        stored ? vm_push_boolean(L, true) : vm_push_nil(L);
        vm_raw_set(L, 1);
    }
    vm_set_top(L, 1);
    collect();
    vm_new_table(L);
    // Only a new table at the old address could be mistaken for the dead key, so any other address
    // proves nothing.
    if (vm_to_pointer(L, 2) != key)
        GTEST_SKIP() << "the collected key's place went to another object";
    EXPECT_EQ(protect([&] { vm_next(L, 1); }), ERR_INVALID_NEXT_KEY);
}

TEST_F(Collector, FinalizersRunOnceNewestFirst) {
    push_finalizable("abr");
    collect();
    EXPECT_EQ(finalized, "");
    vm_set_top(L, 0);
    collect();
    EXPECT_EQ(finalized, "rba");

    collect();
    vm_get_field(L, VM_GLOBALS_INDEX, "saved");
    EXPECT_EQ(*static_cast<char*>(vm_to_userdata(L, -1)), 'r');
    // The new state is opened first and put in L, so the fixture still has a valid one after the
    // old is closed.
    vm_close(std::exchange(L, vm_open()));
    EXPECT_EQ(finalized, "rba");
}

TEST_F(Collector, AFailingFinalizerKeepsNoOtherFromRunning) {
    push_finalizable("a!b!c");
    vm_set_top(L, 2);
    EXPECT_EQ(protect([&] { collect(); }), ERR_SCRIPT_ERROR);
    EXPECT_EQ(finalized, "c!");
    vm_close(std::exchange(L, vm_open()));
    // The failure in collect() left 'b' waiting. Closing runs the two that were still on the
    // stack, newest first, then 'b', and the second '!' does not stop it.
    EXPECT_EQ(finalized, "c!!ab");
}

TEST_F(Collector, WhatIsFinalizedLeavesWeakValuesFirstAndWeakKeysLast) {
    push_weak_table("k");
    push_weak_table("v");
    push_finalizable("a");
    // The copy goes into the weak-valued table, and the original becomes a key of the weak-keyed
    // one, so only weak references remain.
    vm_push_value(L, 3);
    vm_raw_seti(L, 2, 1);
    push(1.);
    vm_raw_set(L, 1);

    collect();
    EXPECT_EQ(count_entries(1), 1);
    EXPECT_EQ(count_entries(2), 0);
    collect();
    EXPECT_EQ(count_entries(1), 0);
}

TEST_F(Collector, LongChainsTakeNoNativeStack) {
    push_finalizable("a");
    // Each turn wraps the top value in a table and that table in a closure, so the userdata ends
    // up 400000 objects deep. If marking missed it, its letter would appear.
    for (int link = 0; link < 200000; ++link) {
        vm_new_table(L);
        vm_insert(L, -2);
        vm_raw_seti(L, -2, 1);
        vm_push_cclosure(L, finalize, 1);
    }
    collect();
    EXPECT_EQ(finalized, "");
}

TEST_F(Collector, ThreadsKeepTheirStacks) {
    vqState* thread = vm_new_thread(L);
    push_finalizable("a");
    vm_xmove(L, thread, 1);
    collect();
    EXPECT_EQ(finalized, "");
    vm_pop(L);
    collect();
    EXPECT_EQ(finalized, "a");
}

} // namespace
