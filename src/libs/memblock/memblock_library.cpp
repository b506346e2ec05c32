/*
 * Keeps blocks of bytes in one list under script ids, and lets scripts allocate, free, poke, peek,
 * fill, copy, dump and transfer them to and from open files. Commands that reach into a block read
 * their arguments, refuse a negative offset, look the block up and have range() check offset and
 * length before any byte is touched. range() leaves the signs to its callers, so a new command
 * must test them first. Numbers pass through store_big_endian and load_big_endian, which take
 * their width from the span.
 */
#include "libs/memblock/memblock_library.h"

#include <algorithm>

#include "base/memory.h"
#include "libs/data_type.h"
#include "libs/dos/open_file.h"
#include "platform/debug.h"
#include "platform/services.h"
#include "runtime/command.h"

namespace {

constexpr size_t BYTES_PER_DUMP_LINE = 16;

using vqByteSpan = std::span<uint8_t>;

struct vqMemBlock : vqListedObject {
    vqBytes data;

    // Neither number is negative.
    vqResult<vqByteSpan> range(int64_t offset, int64_t length) {
        // The sum is taken in 64 bits, so 32-bit offsets and lengths can't overflow it. In a block
        // of 16 bytes, 12 + 4 = 16 still fits and 13 + 4 = 17 does not.
        if (offset + length > std::ssize(data))
            return ERR_OFFSET_RANGE;
        return vqByteSpan(data).subspan(offset, length);
    }

    // The bytes of an integer of that type.
    vqResult<vqByteSpan> integer_at(int32_t offset, int32_t type) {
        // Without this test a type of width 0 would pass as an empty range.
        if (data_type_width(type) == 0)
            return ERR_WRONG_USAGE;
        return range(offset, data_type_width(type));
    }
};

vqObjectList<vqMemBlock> blocks(ERR_MEMBLOCK_NOT_FOUND);

void store_big_endian(vqByteSpan bytes, uint32_t value) {
    // Runs from the last byte to the first, so the lowest byte of the value lands at the end. A
    // short span keeps only the low bytes: 0x12345678 stored in two bytes becomes 56 78.
    for (uint8_t& byte : std::views::reverse(bytes)) {
        byte = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

uint32_t load_big_endian(vqByteView bytes) {
    // Starting from 0 means that narrow integers come back unsigned: the single byte FF reads as
    // 255.
    uint32_t value = 0;
    for (const uint8_t byte : bytes)
        value = value << 8 | byte;
    return value;
}

bool is_printable(uint8_t byte) { return plat_is_graph_char(byte) || byte == ' '; }
bool is_text(uint8_t byte) {
    return is_printable(byte) || byte == '\n' || byte == '\t' || byte == '\r';
}

// AllocMem(id, size)
int cmd_alloc_mem(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const int32_t size = rt_get_int_arg(L, 2);
    // An old block under this id goes first, so that its memory is free before the new one is
    // taken.
    blocks.remove(id);
    vqBytes data = mem_alloc(size);
    // The entry is added only once its bytes exist, so a failed allocation can't leave an empty
    // block in the list.
    blocks.add(id).data = std::move(data);
    return rt_return_new_id(L, id);
}

// FreeMem(id)
int cmd_free_mem(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // require() makes an unknown id an error; AllocMem calls remove() without that test.
    blocks.remove(VQ_TRY(blocks.require(rt_get_object_id_arg(L, 1)))->id);
    return 0;
}

// Poke(id, offset, value[, type])
int cmd_poke(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t offset = rt_get_int_arg(L, 2);
    const int32_t type = rt_opt_int_arg(L, 4, DATA_INTEGER);
    if (offset < 0)
        return ERR_OFFSET_RANGE;
    vqMemBlock* block = VQ_TRY(blocks.require(id));

    if (type == DATA_STRING) {
        const vqByteView text = bytes_of(vm_check_string(L, 3));
        // One byte more than the text, for the closing zero: five characters need six bytes. The
        // copy returns the position behind the text, and the zero goes there.
        const vqByteSpan target = VQ_TRY(block->range(offset, text.size() + 1));
        *std::ranges::copy(text, target.begin()).out = 0;
    } else {
        const uint32_t value = vm_check_int(L, 3);
        store_big_endian(VQ_TRY(block->integer_at(offset, type)), value);
    }
    return 0;
}

// Peek(id, offset[, type[, length]]). A string without a length ends where the text does.
int cmd_peek(vqState* L) {
    rt_check_arg_count(L, 2, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t offset = rt_get_int_arg(L, 2);
    const int32_t type = rt_opt_int_arg(L, 3, DATA_INTEGER);
    if (offset < 0)
        return ERR_OFFSET_RANGE;
    vqMemBlock* block = VQ_TRY(blocks.require(id));
    if (type != DATA_STRING)
        return rt_return_number(L, load_big_endian(VQ_TRY(block->integer_at(offset, type))));

    const int32_t length = rt_opt_int_arg(L, 4, 0);
    if (length < 0)
        return ERR_WRONG_USAGE;
    // A length of 0 still asks for one byte, so an offset equal to the size is refused and the
    // scan below starts inside the block.
    vqByteView text = VQ_TRY(block->range(offset, std::max(length, 1)));
    if (length == 0) {
        // Without a length the text runs to the first byte that is_text refuses, or to the end of
        // the block. An explicit length returns the bytes whatever they are.
        const auto first = block->data.begin() + offset;
        text = {first, std::find_if_not(first, block->data.end(), is_text)};
    }
    return rt_return_string(L, text_of(text));
}

// FillMem(id, value, byte_count[, offset[, type]])
int cmd_fill_mem(vqState* L) {
    rt_check_arg_count(L, 3, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const uint32_t value = vm_check_int(L, 2);
    const int32_t count = rt_get_int_arg(L, 3);
    const int32_t offset = rt_opt_int_arg(L, 4, 0);
    const int width = data_type_width(rt_opt_int_arg(L, 5, DATA_BYTE));
    // Nothing to fill counts as success before the block is looked up, even if the id is unknown.
    if (count <= 0)
        return 0;
    if (offset < 0)
        return ERR_OFFSET_RANGE;
    vqMemBlock* block = VQ_TRY(blocks.require(id));
    const vqByteSpan target = VQ_TRY(block->range(offset, count));
    // The width is tested for 0 before it divides. At width 4, offset 8 with 12 bytes passes and
    // 10 bytes do not.
    if (width == 0 || offset % width != 0 || count % width != 0)
        return ERR_WRONG_USAGE;

    // What is filled already is copied behind itself, in pieces that stay in the cache.
    constexpr size_t LARGEST_PIECE = 16384;
    // The count is positive and a multiple of the width, so the first value fits. It is the
    // pattern for all the copies.
    store_big_endian(target.first(width), value);
    for (size_t filled = width; filled < target.size();) {
        // No piece is longer than what is filled, so source and destination never overlap. At
        // width 4 and 20 bytes the filled part grows from 4 to 8, 16 and 20. The largest piece
        // must stay a multiple of every width, or the pattern would shift.
        const size_t piece = std::min({filled, target.size() - filled, LARGEST_PIECE});
        std::copy_n(target.begin(), piece, target.begin() + filled);
        filled += piece;
    }
    return 0;
}

// CopyMem(source, destination, length[, source_offset[, destination_offset]])
int cmd_copy_mem(vqState* L) {
    rt_check_arg_count(L, 3, 5);
    const vqObjectId source_id = rt_get_object_id_arg(L, 1);
    const vqObjectId target_id = rt_get_object_id_arg(L, 2);
    const int32_t length = rt_get_int_arg(L, 3);
    const int32_t source_offset = rt_opt_int_arg(L, 4, 0);
    const int32_t target_offset = rt_opt_int_arg(L, 5, 0);
    if (length < 1)
        return 0;
    if (source_offset < 0 || target_offset < 0)
        return ERR_OFFSET_RANGE;
    // Within one block the ranges could overlap, which std::ranges::copy does not allow when the
    // target starts inside the source.
    if (source_id == target_id)
        return ERR_WRONG_USAGE;
    vqMemBlock* source = VQ_TRY(blocks.require(source_id));
    vqMemBlock* target = VQ_TRY(blocks.require(target_id));
    const vqByteSpan from = VQ_TRY(source->range(source_offset, length));
    std::ranges::copy(from, VQ_TRY(target->range(target_offset, length)).begin());
    return 0;
}

// A debug port receives each piece as a message of its own.
void dump_line(size_t offset, vqByteView bytes) {
    plat_debug_print(text_format("%.8zx: ", offset));
    // Missing bytes in a short last line are printed as blanks, so the text column stays in place:
    // 5 bytes leave 11 * 3 = 33 blanks.
    for (size_t index = 0; index < BYTES_PER_DUMP_LINE; ++index)
        plat_debug_print(index < bytes.size() ? text_format("%.2x ", bytes[index]) : "   ");
    for (const uint8_t& byte : bytes)
        plat_debug_print(is_printable(byte) ? text_of({&byte, 1}) : ".");
    plat_debug_print("\n");
}

// DumpMem(id[, length[, offset]])
int cmd_dump_mem(vqState* L) {
    rt_check_arg_count(L, 1, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t length = rt_opt_int_arg(L, 2, 0);
    const int32_t offset = rt_opt_int_arg(L, 3, 0);
    if (offset < 0)
        return ERR_WRONG_USAGE;
    vqMemBlock* block = VQ_TRY(blocks.require(id));
    const vqByteSpan bytes =
        VQ_TRY(block->range(offset, length < 1 ? std::ssize(block->data) : length));
    // A range of 40 bytes gives lines of 16, 16 and 8.
    for (size_t done = 0; done < bytes.size(); done += BYTES_PER_DUMP_LINE)
        dump_line(offset + done,
                  bytes.subspan(done, std::min(BYTES_PER_DUMP_LINE, bytes.size() - done)));
    return 0;
}

// One set of arguments for both directions, so that a single handler template serves ReadMem and
// WriteMem. The file comes first in both.
struct vqTransfer {
    vqObjectId file;
    vqObjectId block;
    int32_t length;
    int32_t offset;
};

vqError read_into_block(const vqTransfer& transfer) {
    // This lookup only settles which error comes first: an unknown file is reported before an
    // unknown block. Writing looks up the block first.
    VQ_TRY(dos_find_file(transfer.file));
    vqMemBlock* block = VQ_TRY(blocks.require(transfer.block));
    vqDosFile* file = VQ_TRY(dos_find_readable_file(transfer.file));
    return dos_file_read_available(*file, VQ_TRY(block->range(transfer.offset, transfer.length)));
}

vqError write_from_block(const vqTransfer& transfer) {
    vqMemBlock* block = VQ_TRY(blocks.require(transfer.block));
    vqDosFile* file = VQ_TRY(dos_find_writable_file(transfer.file));
    return dos_file_write(*file, VQ_TRY(block->range(transfer.offset, transfer.length)));
}

// ReadMem(file, block, length[, offset]), WriteMem(file, block, length[, offset])
template <vqError (*move_bytes)(const vqTransfer&)>
int cmd_transfer_mem(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqTransfer transfer{rt_get_object_id_arg(L, 1), rt_get_object_id_arg(L, 2),
                              rt_get_int_arg(L, 3), rt_opt_int_arg(L, 4, 0)};
    if (transfer.length < 1)
        return 0;
    return transfer.offset < 0 ? ERR_WRONG_USAGE : move_bytes(transfer);
}

int memblock_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    // The block comes before the attribute, so an unknown id is reported as such whatever was
    // asked.
    const vqMemBlock* block = VQ_TRY(blocks.require(id));
    if (attribute != ATTRSIZE)
        return ERR_UNKNOWN_ATTRIBUTE;
    return rt_return_number(L, block->data.size());
}

size_t memblock_count() { return blocks.size(); }

constexpr vqLibReg COMMANDS[] = {
    {"AllocMem", cmd_alloc_mem},
    {"FreeMem", cmd_free_mem},
    {"Poke", cmd_poke},
    {"Peek", cmd_peek},
    {"FillMem", cmd_fill_mem},
    {"CopyMem", cmd_copy_mem},
    {"DumpMem", cmd_dump_mem},
    {"ReadMem", cmd_transfer_mem<read_into_block>},
    {"WriteMem", cmd_transfer_mem<write_from_block>},
};

} // namespace

void memblock_library_open(vqState* L) {
    rt_register_library(L, "memblock", COMMANDS);
    rt_register_attributes(vqObjectType::Memory, memblock_attribute, memblock_count);
}

// Ids that a script still holds no longer find a block after this, and no pointer from require()
// may be kept across it.
void memblock_free_all() { blocks.clear(); }
