// Functions and tables in files. docs/files.md has the formats.
#include <cctype>
#include <charconv>

#include "base/chunks.h"
#include "libs/dos/base64.h"
#include "libs/dos/commands.h"
#include "libs/dos/open_file.h"
#include "platform/waits.h"

namespace {

constexpr uint32_t BINARY_FUNCTION_MAGIC = fourcc("VQF0");
constexpr uint32_t TEXT_FUNCTION_MAGIC = fourcc("VQF1");
constexpr uint32_t TABLE_MAGIC = fourcc("VQT0");

constexpr int MAX_TABLE_DEPTH = 1000;
constexpr size_t TEXT_LENGTH_DIGITS = 8;

enum class Form { Binary, Text };

enum Tag : uint8_t { TAG_END = 0, TAG_NUMBER = 2, TAG_STRING = 3, TAG_TABLE = 4, TAG_FUNCTION = 5 };

class Writer {
public:
    Writer(vqState* state, vqDosFile& file, Form form) : L(state), file_(file), form_(form) {}

    vqError function_body(int index) {
        const vqResult<vqBytes> dump = vm_dump(L, index);
        if (!dump) {
            // The room for the length stays behind.
            const vqBytes zeros(form_ == Form::Text ? TEXT_LENGTH_DIGITS : sizeof(uint32_t));
            VQ_TRY(dos_file_write(file_, zeros));
            return dump.error();
        }
        if (form_ == Form::Binary)
            return counted_bytes(*dump);
        const std::string text = base64_encode(*dump);
        return dos_file_write(file_, bytes_of(text_format("%.8zx", text.size()) + text));
    }

    vqError table_body(int table, int depth) {
        if (depth > MAX_TABLE_DEPTH)
            return ERR_STACK_OVERFLOW;
        // Tables that are referenced many times over can take all but for ever.
        if (plat_pump_if_due())
            return ERR_USER_ABORT;
        for (vm_push_nil(L); vm_next(L, table); vm_pop(L)) {
            const int value_index = vm_get_top(L);
            const vqType value_type = vm_type(L, value_index);
            if (value_type == VM_TYPE_BOOLEAN || value_type == VM_TYPE_THREAD)
                continue;
            const vqType key_type = vm_type(L, value_index - 1);
            if (key_type != VM_TYPE_NUMBER && key_type != VM_TYPE_STRING)
                return ERR_WRONG_USAGE;
            VQ_TRY(value(value_index - 1, depth));
            VQ_TRY(value(value_index, depth));
        }
        return tag(TAG_END);
    }

private:
    vqError tag(Tag kind) { return dos_file_write_integer<uint8_t>(file_, kind); }

    vqError counted_bytes(vqByteView bytes) {
        VQ_TRY(dos_file_write_integer(file_, static_cast<uint32_t>(bytes.size())));
        return dos_file_write(file_, bytes);
    }

    vqError value(int index, int depth) {
        switch (vm_type(L, index)) {
        case VM_TYPE_STRING:
            VQ_TRY(tag(TAG_STRING));
            return counted_bytes(bytes_of(*vm_to_string(L, index)));
        case VM_TYPE_TABLE:
            VQ_TRY(tag(TAG_TABLE));
            return table_body(index, depth + 1);
        case VM_TYPE_FUNCTION:
            VQ_TRY(tag(TAG_FUNCTION));
            return function_body(index);
        default: // a handle is stored as 0
            VQ_TRY(tag(TAG_NUMBER));
            return dos_file_write_double(file_, vm_to_number(L, index));
        }
    }

    vqState* L;
    vqDosFile& file_;
    Form form_;
};

// Each step pushes what it has read.
class Reader {
public:
    Reader(vqState* state, vqDosFile& file) : L(state), file_(file) {}

    vqError function_body(Form form) {
        const vqBytes dump = VQ_TRY(form == Form::Binary ? counted_bytes() : decoded_text());
        return vm_load(L, dump);
    }

    vqError table_body(int depth) {
        if (depth > MAX_TABLE_DEPTH)
            return ERR_STACK_OVERFLOW;
        vm_new_table(L);
        const int table = vm_get_top(L);
        for (;;) {
            const uint8_t key_tag = VQ_TRY(tag());
            if (key_tag == TAG_END)
                return VQ_OK;
            if (key_tag != TAG_NUMBER && key_tag != TAG_STRING)
                return ERR_WRONG_USAGE;
            VQ_TRY(value(key_tag, depth));
            const uint8_t value_tag = VQ_TRY(tag());
            VQ_TRY(value(value_tag, depth));
            vm_set_table(L, table);
        }
    }

private:
    vqResult<uint8_t> tag() { return dos_file_read_integer<uint8_t>(file_); }

    vqResult<vqBytes> counted_bytes() {
        return dos_file_read_bytes(file_, VQ_TRY(dos_file_read_integer<uint32_t>(file_)));
    }

    vqResult<vqBytes> decoded_text() {
        uint8_t digits[TEXT_LENGTH_DIGITS];
        VQ_TRY(dos_file_read(file_, digits));
        uint32_t length = 0;
        std::from_chars(text_of(digits).begin(), text_of(digits).end(), length, 16);
        const vqBytes text = VQ_TRY(dos_file_read_bytes(file_, length));
        return base64_decode(text);
    }

    // A table does not say which form its functions have. After four bytes the text form is still
    // in its hexadecimal length, where the binary one has the escape byte that starts a chunk.
    Form form_of_next_function() {
        file_seek(file_.stream, file_.position + 4);
        const int fifth_byte = file_getc(file_.stream);
        file_seek(file_.stream, file_.position);
        return std::isxdigit(fifth_byte) ? Form::Text : Form::Binary;
    }

    vqError value(uint8_t kind, int depth) {
        switch (kind) {
        case TAG_NUMBER:
            vm_push_number(L, VQ_TRY(dos_file_read_double(file_)));
            return VQ_OK;
        case TAG_STRING: {
            const vqBytes bytes = VQ_TRY(counted_bytes());
            vm_push_string(L, text_of(bytes));
            return VQ_OK;
        }
        case TAG_TABLE:
            return table_body(depth + 1);
        case TAG_FUNCTION:
            return function_body(form_of_next_function());
        default:
            return ERR_WRONG_USAGE;
        }
    }

    vqState* L;
    vqDosFile& file_;
};

Form form_arg(vqState* L, int index) {
    return to_int32(vm_opt_number(L, index, 0)) != 0 ? Form::Text : Form::Binary;
}

} // namespace

// WriteFunction(id, function[, as_text])
int cmd_write_function(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const Form form = form_arg(L, 3);
    vm_check_function(L, 2);
    vqDosFile* file = VQ_TRY(dos_find_writable_file(id));
    VQ_TRY(dos_file_write_integer(*file, form == Form::Text ? TEXT_FUNCTION_MAGIC
                                                            : BINARY_FUNCTION_MAGIC));
    return Writer(L, *file, form).function_body(2);
}

// ReadFunction(id)
int cmd_read_function(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vqDosFile* file = VQ_TRY(dos_find_readable_file(rt_get_object_id_arg(L, 1)));
    const uint32_t magic = VQ_TRY(dos_file_read_integer<uint32_t>(*file));
    if (magic != BINARY_FUNCTION_MAGIC && magic != TEXT_FUNCTION_MAGIC)
        return ERR_NO_FUNCTION_AT_OFFSET;
    VQ_TRY(
        Reader(L, *file).function_body(magic == TEXT_FUNCTION_MAGIC ? Form::Text : Form::Binary));
    return 1;
}

// WriteTable(id, table[, functions_as_text])
int cmd_write_table(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const Form form = form_arg(L, 3);
    vm_check_table(L, 2);
    vqDosFile* file = VQ_TRY(dos_find_writable_file(id));
    VQ_TRY(dos_file_write_integer(*file, TABLE_MAGIC));
    return Writer(L, *file, form).table_body(2, 1);
}

// ReadTable(id)
int cmd_read_table(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vqDosFile* file = VQ_TRY(dos_find_readable_file(rt_get_object_id_arg(L, 1)));
    if (VQ_TRY(dos_file_read_integer<uint32_t>(*file)) != TABLE_MAGIC)
        return ERR_NO_TABLE_AT_OFFSET;
    VQ_TRY(Reader(L, *file).table_body(1));
    return 1;
}
