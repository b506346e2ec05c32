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

// In a table with room for them all, keys that each have a node of their own are traversed in the
// order of their hashes, whatever their length: all bytes, two at a time or one alone, or some.
TEST_F(Tables, StringKeysLieWhereTheirHashesPutThem) {
    const auto hash_of = [](std::string_view text) {
        auto hash = static_cast<uint32_t>(text.size());
        const size_t step = (text.size() >> 5) + 1;
        for (size_t i = text.size(); i >= step; i -= step)
            hash ^= (hash << 5) + (hash >> 2) + static_cast<uint8_t>(text[i - 1]);
        return hash;
    };
    constexpr int NODE_LOG = 10;
    std::map<uint32_t, std::string> by_node;
    for (size_t length = 0; length <= 100; ++length) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>(i * 37 + length * 11);
        by_node.emplace(hash_of(text) & ((1 << NODE_LOG) - 1), text);
    }
    Function fill{.code = {abc(OP_NEWTABLE, 0, 0, NODE_LOG)}, .constants = {1.}};
    for (const auto& [node, text] : by_node) {
        fill.code.push_back(abx(OP_LOADK, 1, static_cast<int>(fill.constants.size())));
        fill.code.push_back(abc(OP_SETTABLE, 0, 1, K(0)));
        fill.constants.emplace_back(text);
    }
    fill.code.push_back(give(0));
    load(fill);
    ASSERT_EQ(vm_call(L, 0, 1), VQ_OK);

    std::vector<std::string> expected, traversed;
    for (const auto& [node, text] : by_node)
        expected.push_back(text);
    for (vm_push_nil(L); vm_next(L, -2); vm_pop(L))
        traversed.emplace_back(*vm_to_string(L, -2));
    EXPECT_GT(expected.size(), 90U);
    EXPECT_EQ(traversed, expected);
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
