#include "machine.h"

#include <cmath>
#include <map>
#include <random>

namespace {

class Tables : public Machine {
protected:
    Tables() { vm_new_table(L); }

    void set(const Constant& key, const Constant& value) {
        push(key);
        push(value);
        vm_raw_set(L, 1);
    }

    std::string keys() {
        std::string listed;
        for (vm_push_nil(L); vm_next(L, 1); vm_pop(L))
            listed += (listed.empty() ? "" : " ") + describe(-2);
        return listed;
    }
};

TEST_F(Tables, TraversalOrderIsFixed) {
    const std::pair<std::vector<Constant>, std::string> cases[] = {
        // The hashes 128, 131 and 130 select the nodes 0, 3 and 2 of four.
        {{"a", "b", "c"}, "'a' 'c' 'b'"},
        // "e" (132) collides with "a" (128) and takes the free node. That fills the table, whose
        // nodes are then inserted last first: "e" gets node 0, and "a" the last of four.
        {{"a", "e"}, "'e' 'a'"},
        {{3., 2., 1., 4., 5., 6., 7., 8., 9.}, "1 2 3 4 5 6 7 8 9"},
        // The key 0 is never in the array.
        {{0., 1., 2., 3.}, "1 2 3 0"},
    };
    for (const auto& [inserted, expected] : cases) {
        vm_set_top(L, 0);
        vm_new_table(L);
        for (const Constant& key : inserted)
            set(key, 1.);
        EXPECT_EQ(keys(), expected);
    }
}

TEST_F(Tables, OddKeys) {
    set(Nil{}, "zero");
    EXPECT_EQ(keys(), "0");
    for (const Constant& key : {Constant(-0.), Constant(Nil{})}) {
        push(key);
        vm_raw_get(L, 1);
        EXPECT_EQ(describe(-1), "'zero'");
    }
    set(1., "one");
    set(4294967297., "far");
    vm_raw_geti(L, 1, 1);
    EXPECT_EQ(describe(-1), "'one'");
    EXPECT_EQ(protect([&] { set(double{NAN}, 1.); }), ERR_INDEX_IS_NAN);
    EXPECT_EQ(protect([&] { push("absent"), vm_next(L, 1); }), ERR_INVALID_NEXT_KEY);
}

TEST_F(Tables, FieldsCanBeClearedDuringATraversalEvenAcrossCollections) {
    for (int i = 0; i < 50; ++i)
        set("key" + std::to_string(i), 1.);
    int visited = 0;
    for (vm_push_nil(L); vm_next(L, 1); ++visited) {
        vm_pop(L);
        vm_push_value(L, -1);
        vm_push_nil(L);
        vm_raw_set(L, 1);
        collect();
    }
    EXPECT_EQ(visited, 50);
    EXPECT_EQ(keys(), "");
}

TEST_F(Tables, AgreeWithAMapThroughGrowthShrinkageAndCollections) {
    std::mt19937 random(1);
    std::map<int, double> model;
    const auto key_of = [](int n) {
        return n % 5 == 0 ? Constant("s" + std::to_string(n)) : Constant(n % 7 == 0 ? n / -2. : n);
    };
    for (int round = 0; round < 20000; ++round) {
        const int n = random() % 200;
        if (random() % 10 < (round / 1000 % 2 == 0 ? 1 : 9)) {
            set(key_of(n), Nil{});
            model.erase(n);
        } else {
            set(key_of(n), model[n] = round + 1);
        }
        if (round % 100 != 0)
            continue;
        collect();
        for (const auto& [present, value] : model) {
            push(key_of(present));
            vm_raw_get(L, 1);
            ASSERT_EQ(vm_to_number(L, -1), value);
            vm_pop(L);
        }
        size_t count = 0;
        for (vm_push_nil(L); vm_next(L, 1); vm_pop(L))
            ++count;
        ASSERT_EQ(count, model.size());
    }
}

} // namespace
