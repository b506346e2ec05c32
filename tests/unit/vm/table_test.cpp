#include "machine.h"

#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <random>

namespace {

uint32_t hash_of(std::string_view text) {
    auto hash = static_cast<uint32_t>(text.size());
    const size_t step = (text.size() >> 5) + 1;
    for (size_t i = text.size(); i >= step; i -= step)
        hash ^= (hash << 5) + (hash >> 2) + static_cast<uint8_t>(text[i - 1]);
    return hash;
}

// The rules of table layout written out plainly, for string and number keys that are only ever
// added: it gives the order in which a table holding the same keys must be traversed.
class TableModel {
public:
    void set(const Constant& key) {
        if (const auto index = item_index(key); index && *index < items_.size())
            items_[*index] = 1;
        else if (!has(key))
            add(key);
    }

    std::vector<Constant> order() const {
        std::vector<Constant> keys;
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i])
                keys.emplace_back(static_cast<double>(i + 1));
        for (const Node& node : nodes_)
            if (node.used)
                keys.push_back(node.key);
        return keys;
    }

private:
    struct Node {
        Constant key = Nil{};
        bool used = false;
        int next = -1;
    };

    static bool same(const Constant& left, const Constant& right) {
        if (const auto* number = std::get_if<double>(&left))
            return std::holds_alternative<double>(right) && *number == std::get<double>(right);
        const auto* text = std::get_if<std::string>(&left);
        return text != nullptr && std::holds_alternative<std::string>(right) &&
               *text == std::get<std::string>(right);
    }

    static std::optional<uint32_t> item_index(const Constant& key) {
        const double* number = std::get_if<double>(&key);
        if (number == nullptr || *number < 1 || *number > 1 << 24 || *number != std::floor(*number))
            return std::nullopt;
        return static_cast<uint32_t>(*number) - 1;
    }

    int main_position(const Constant& key) const {
        const auto size = static_cast<uint32_t>(std::max<size_t>(nodes_.size(), 1));
        if (const auto* text = std::get_if<std::string>(&key))
            return static_cast<int>(hash_of(*text) & (size - 1));
        const auto bits = std::bit_cast<uint64_t>(std::get<double>(key) + 1);
        return static_cast<int>((static_cast<uint32_t>(bits) + static_cast<uint32_t>(bits >> 32)) %
                                ((size - 1) | 1));
    }

    bool has(const Constant& key) const {
        if (const auto index = item_index(key); index && *index < items_.size())
            return items_[*index] != 0;
        if (nodes_.empty())
            return false;
        for (int node = main_position(key); node >= 0; node = nodes_[node].next)
            if (same(nodes_[node].key, key))
                return nodes_[node].used;
        return false;
    }

    void add(const Constant& key) {
        if (nodes_.empty())
            return rehash(key);
        int chosen = main_position(key);
        if (nodes_[chosen].used) {
            const int other = main_position(nodes_[chosen].key);
            const int spare = first_free_;
            if (other != chosen) {
                int link = other;
                while (nodes_[link].next != chosen)
                    link = nodes_[link].next;
                nodes_[link].next = spare;
                nodes_[spare] = nodes_[chosen];
                nodes_[chosen] = Node{};
            } else {
                nodes_[spare].next = nodes_[chosen].next;
                nodes_[chosen].next = spare;
                chosen = spare;
            }
        }
        nodes_[chosen].key = key;
        while (!std::holds_alternative<Nil>(nodes_[first_free_].key)) {
            if (first_free_ == 0) {
                nodes_[chosen].used = true;
                return rehash(std::nullopt);
            }
            --first_free_;
        }
        nodes_[chosen].used = true;
    }

    void rehash(const std::optional<Constant>& extra) {
        std::array<uint32_t, 25> slices{};
        uint32_t total = 0, candidates = 0;
        const auto count = [&](const Constant& key) {
            ++total;
            if (const auto index = item_index(key)) {
                ++candidates;
                ++slices[std::bit_width(*index)];
            }
        };
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i])
                count(static_cast<double>(i + 1));
        for (const Node& node : nodes_)
            if (node.used)
                count(node.key);
        if (extra)
            count(*extra);
        uint32_t in_array = slices[0], size_log = in_array > 0 ? 0 : -1U;
        uint32_t best = in_array;
        for (uint32_t s = 1; in_array < candidates && candidates >= 1U << (s - 1); ++s) {
            if (slices[s] == 0)
                continue;
            in_array += slices[s];
            if (in_array >= 1U << (s - 1))
                size_log = s, best = in_array;
        }
        const uint32_t array_size = size_log == -1U ? 0 : 1U << size_log;
        const std::vector<Node> old = std::move(nodes_);
        const std::vector<char> old_items = items_;
        items_.resize(std::max<size_t>(items_.size(), array_size));
        const auto hashed = total - best;
        nodes_.assign(hashed == 0 ? 0 : size_t{1} << std::bit_width(hashed), Node{});
        first_free_ = static_cast<int>(nodes_.size()) - 1;
        if (array_size < items_.size()) {
            items_.resize(array_size);
            for (size_t i = array_size; i < old_items.size(); ++i)
                if (old_items[i])
                    add(static_cast<double>(i + 1));
        }
        for (size_t i = old.size(); i-- > 0;)
            if (old[i].used)
                set(old[i].key);
        if (extra)
            set(*extra);
    }

    std::vector<char> items_;
    std::vector<Node> nodes_;
    int first_free_ = -1;
};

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

// Strings and numbers of every kind, added in an order that makes keys move between the array
// and the nodes, give the order that the rules give after every growth.
TEST_F(Tables, KeepTheOrderOfTheRulesThroughGrowth) {
    std::mt19937 random(7);
    TableModel model;
    size_t previous_count = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = static_cast<int>(random() % 4000);
        const Constant key = n % 3 == 0   ? Constant("k" + std::to_string(n))
                             : n % 3 == 1 ? Constant(n % 7 == 0 ? n / -4. : n / 8.)
                                          : Constant(static_cast<double>(n % 300));
        set(key, 1.);
        model.set(key);
        const std::vector<Constant> expected = model.order();
        if (expected.size() == previous_count ||
            (!std::has_single_bit(expected.size()) && round % 25 != 0))
            continue;
        previous_count = expected.size();
        std::string listed;
        for (const Constant& present : expected) {
            push(present);
            listed += (listed.empty() ? "" : " ") + describe(-1);
            vm_pop(L);
        }
        ASSERT_EQ(keys(), listed) << "after " << round + 1 << " additions";
    }
}

} // namespace
