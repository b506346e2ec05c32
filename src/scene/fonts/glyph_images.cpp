/*
 * Keeps the running cost of all glyph images and evicts old ones when a new one needs room. Each
 * cost is counted twice, in its table and in the store, and add, drop and clear change both
 * together. When a table dies its share stays in the store's total until make_room counts the
 * living tables afresh. A clock that rises with each find and add gives the order of age.
 */
#include "scene/fonts/glyph_images.h"

#include <algorithm>

#include "host/memory.h"

std::shared_ptr<vqGlyphImages::Table> vqGlyphImages::new_table() {
    auto table = std::make_shared<Table>();
    tables_.push_back(table);
    return table;
}

void vqGlyphImages::drop(Table& table, std::unordered_map<uint64_t, Table::Entry>::iterator entry) {
    table.bytes_ -= entry->second.bytes;
    bytes_ -= entry->second.bytes;
    table.entries_.erase(entry);
}

// The total may include tables that are gone, so it is corrected before any image is given up;
// often that alone makes enough room.
void vqGlyphImages::make_room(size_t bytes) {
    if (bytes_ + bytes <= budget_)
        return;
    // The images of a table that has gone went with it.
    std::vector<std::shared_ptr<Table>> tables;
    tables.reserve(tables_.size());
    for (const std::weak_ptr<Table>& table : tables_)
        if (std::shared_ptr<Table> held = table.lock())
            tables.push_back(std::move(held));
    // Also forgets the references that have lapsed, so the list does not grow with each font ever
    // opened.
    tables_.assign(tables.begin(), tables.end());
    bytes_ = 0;
    for (const std::shared_ptr<Table>& table : tables)
        bytes_ += table->bytes_;
    if (bytes_ + bytes <= budget_)
        return;

    struct Aged {
        uint64_t used;
        Table* table;
        uint64_t glyph;
    };
    // The raw table pointers in this list stay good because `tables` holds every one of them until
    // the function ends.
    std::vector<Aged> oldest;
    for (const std::shared_ptr<Table>& table : tables)
        for (const auto& [glyph, entry] : table->entries_)
            oldest.push_back({entry.used, table.get(), glyph});
    std::ranges::sort(oldest, {}, &Aged::used);
    for (const Aged& aged : oldest) {
        // With a budget of 100 and 10 bytes wanted, images go until 65 are left. If the new image
        // alone needs more than three quarters of the budget, all of them go.
        if (bytes_ + bytes <= budget_ - budget_ / 4)
            break;
        drop(*aged.table, aged.table->entries_.find(aged.glyph));
    }
    // Images of growing sizes would leave holes between those that stay, which no later one fits.
    host_return_free_memory();
}

const std::optional<vqHostGlyph>& vqGlyphImages::add(Table& table, uint64_t glyph,
                                                     std::optional<vqHostGlyph> image) {
    // Beside the rows: the node, its link, a bucket, and the heap's own header.
    constexpr size_t ENTRY_COST =
        sizeof(std::pair<const uint64_t, Table::Entry>) + 3 * sizeof(void*);
    const size_t bytes = ENTRY_COST + (image ? image->rows.capacity() : 0);
    // An older image of the same glyph must go first: try_emplace would keep it and ignore the new
    // one, while the cost was counted again.
    if (const auto held = table.entries_.find(glyph); held != table.entries_.end())
        drop(table, held);
    // Done before the insertion, so the new image cannot be among those evicted.
    make_room(bytes);
    Table::Entry& entry =
        table.entries_.try_emplace(glyph, std::move(image), bytes, ++clock_).first->second;
    table.bytes_ += bytes;
    bytes_ += bytes;
    return entry.image;
}

// The tables themselves stay with their fonts and are only emptied, so later searches miss and the
// fonts can add images again.
void vqGlyphImages::clear() {
    for (const std::weak_ptr<Table>& table : tables_)
        if (std::shared_ptr<Table> held = table.lock()) {
            held->entries_.clear();
            held->bytes_ = 0;
        }
    bytes_ = 0;
}
