// Starting programs, and the temporary files that are deleted when the player ends.
#include <map>

#include "libs/dos/commands.h"
#include "platform/dos.h"
#include "platform/file.h"
#include "platform/programs.h"
#include "platform/temporary.h"

namespace {

constexpr int64_t COPY_BLOCK_SIZE = 16384;

std::vector<std::string> dos_temp_list;

// The complete copies of linked programs, by chunk name.
std::map<std::string, std::string> program_copies;

vqResult<std::string> dos_make_temp_name(std::string_view extension = {}) {
    return dos_temp_list.emplace_back(VQ_TRY(plat_temp_name()).append(extension));
}

// With its dot. A dot at the very end starts none.
std::string_view extension_of(std::string_view name) {
    const size_t dot = name.substr(0, name.size() - 1).rfind('.');
    return dot == name.npos ? std::string_view() : name.substr(dot);
}

vqError copy_out(const std::string& chunk_name, const std::string& copy_name) {
    vqFileHandle copy = VQ_TRY(file_open(copy_name, vqFileMode::Create));
    vqFileHandle chunk = VQ_TRY(file_open(chunk_name));
    while (!file_eof(chunk) && !file_write_failed(copy)) {
        const vqBytes block = file_read_bytes(chunk, COPY_BLOCK_SIZE);
        if (block.empty())
            return error_with_text(ERR_READ_FILE, chunk_name);
        file_write(copy, block);
    }
    VQ_TRY(file_close(copy, ERR_WRITE_FILE));
    return dos_set_protection(copy_name, FILEATTR_NORMAL)
               ? VQ_OK
               : error_with_text(ERR_WRITE_FILE, copy_name);
}

vqResult<std::string> runnable_copy(const std::string& chunk_name) {
    if (const auto known = program_copies.find(chunk_name); known != program_copies.end())
        return known->second;
    const std::string own_name =
        file_parse_chunk_name(chunk_name).value_or(vqChunkName{}).display_name;
    const std::string copy_name = VQ_TRY(dos_make_temp_name(extension_of(own_name)));
    VQ_TRY(copy_out(chunk_name, copy_name));
    return program_copies[chunk_name] = copy_name;
}

int dos_run_program(vqState* L, vqRunMode mode) {
    const std::string_view line = VQ_TRY(dos_only_name_arg(L));
    const bool quoted = line.starts_with('"');
    const std::string_view from_name = line.substr(quoted ? 1 : 0);
    const size_t name_end = from_name.find(quoted ? '"' : ' ');
    if (quoted && name_end == line.npos)
        return ERR_WRONG_USAGE;
    const std::string_view arguments = name_end == line.npos ? "" : from_name.substr(name_end + 1);

    const std::string program = rt_resolve_linked_file(from_name.substr(0, name_end));
    if (program.starts_with(CHUNK_NAME_PREFIX))
        dos_run_command(VQ_TRY(runnable_copy(program)), arguments, mode);
    else if (quoted)
        dos_run_command(program, arguments, mode);
    else
        dos_run_line(line, mode);
    return 0;
}

} // namespace

void dos_delete_temp_files() {
    for (const std::string& name : std::exchange(dos_temp_list, {}))
        dos_delete_file(name);
    program_copies.clear();
}

// Run(line)
int cmd_run(vqState* L) { return dos_run_program(L, vqRunMode::Background); }

// Execute(line)
int cmd_execute(vqState* L) { return dos_run_program(L, vqRunMode::Wait); }

// GetTempFileName()
int cmd_get_temp_file_name(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_string(L, VQ_TRY(dos_make_temp_name()));
}
