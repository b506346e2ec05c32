// The rasterised glyphs of outline fonts, held within a budget of memory.
//
// All outline fonts share one such store, so that opening a font in many sizes costs no more
// memory than opening it in a few. Each font holds a table of its own images, where it finds them
// as fast as in a cache of its own; the store counts them all and knows the tables only by
// references that lapse with them, so fonts and the store may go in either order. When a new
// image would go beyond the budget, the least recently used go, enough of them at once to leave a
// part of the budget free, so that making room costs little for each image. A font whose image has
// gone rasterises it again from its face: what is drawn never depends on what the store still
// holds.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/typeface.h"

class vqGlyphImages {
public:
    // The images of one font, by a number of its own for each.
    class Table {
        friend vqGlyphImages;
        struct Entry {
            std::optional<vqHostGlyph> image;
            size_t bytes = 0;
            uint64_t used = 0; // when it was last asked for
        };
        std::unordered_map<uint64_t, Entry> entries_;
        size_t bytes_ = 0;
    };

    explicit vqGlyphImages(size_t budget) : budget_(budget) {}

    // A table for a new font, which keeps it for as long as it lasts.
    std::shared_ptr<Table> new_table();

    // The image, or that the face has none, when it is held; it becomes the most recently used.
    // Good until the next call of add.
    const std::optional<vqHostGlyph>* find(Table& table, uint64_t glyph) {
        const auto entry = table.entries_.find(glyph);
        if (entry == table.entries_.end())
            return nullptr;
        entry->second.used = ++clock_;
        return &entry->second.image;
    }

    // Makes room and holds the image, or that there is none, as the most recently used. Good until
    // the next call of add: an image larger than the whole budget is held alone until then.
    const std::optional<vqHostGlyph>& add(Table& table, uint64_t glyph,
                                          std::optional<vqHostGlyph> image);

    // All that the held images cost, their book-keeping included; it may still count the images of
    // a table that has gone, until room is next made.
    size_t bytes() const { return bytes_; }

    void clear();

private:
    // Lets go of the least recently used until `bytes` more leave a quarter of the budget free.
    void make_room(size_t bytes);

    void drop(Table& table, std::unordered_map<uint64_t, Table::Entry>::iterator entry);

    size_t budget_;
    size_t bytes_ = 0;
    uint64_t clock_ = 0;
    std::vector<std::weak_ptr<Table>> tables_;
};
