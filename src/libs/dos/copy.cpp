// CopyFile. Links are followed, so a copy holds what they lead to.
#include <algorithm>

#include "host/paths.h"
#include "libs/dos/tree_walk.h"
#include "platform/file.h"

namespace {

constexpr size_t COPY_BLOCK_SIZE = 16384;
// An existing file that lacks either of these flags is replaced only after the callback has agreed
// to unprotect it.
constexpr uint32_t REPLACEABLE = FILEATTR_WRITE_USR | FILEATTR_DELETE_USR;

struct Source {
    std::string path;
    vqFileInfo info;

    // The real path is what scripts are told, so a link is reported as the file it leads to; the
    // plain path serves when that cannot be found.
    std::string full_name() const { return host_name_of(host_real_path(path).value_or(path)); }
};

// A name finds an entry that differs in case, but two of the source must not land on one.
std::string destination_for(const std::string& source, const std::string& directory) {
    const std::string name = host_last_component(source);
    const std::string found = host_find_entry(directory, name);
    // Say Readme is copied and the destination holds README. If the source directory has a README
    // too, that entry belongs to it, and Readme keeps its own name; if not, README is the file to
    // replace.
    const bool taken =
        found != name && !host_is_missing(host_join_path(host_parent_path(source), found));
    return host_join_path(directory, taken ? name : found);
}

class Copier {
public:
    Copier(vqState* state, const vqTreeSelection& selection, const vqTreeCallback& callback)
        : L(state), selection_(selection), callback_(callback) {}

    // Copies the contents of `source` into `destination`.
    vqError copy_directory(const Source& source, const std::string& destination) {
        if (host_is_missing(destination) && host_make_directory(destination))
            host_share_like(destination, source.path);
        // Looked up again whether or not it was just made: this catches a failed creation and a
        // file that is in the way, and gives the identity that busy_ needs.
        const std::optional<vqFileInfo> made = host_file_info(destination);
        if (!made || !made->is_directory())
            return error_with_text(ERR_CREATE_DIRECTORY, host_name_of(destination));
        host_set_comment(destination, source.info.comment);

        // The source guards against links that lead back up, the destination against a copy into
        // itself: when a is copied to a/b, the walk of a meets b and passes over it.
        busy_.insert(busy_.end(), {source.info.identity, made->identity});
        const vqError outcome = dos_walk_directory(
            source.path, selection_, vqLinks::Follow, [&](const vqDirectoryEntry& entry) {
                return copy_entry({host_join_path(source.path, entry.name), entry.info},
                                  destination);
            });
        // The outcome is held back until here, so the two entries go even when the walk failed.
        // Nested calls have removed theirs by now, which leaves this call's pair at the end.
        busy_.resize(busy_.size() - 2);

        // Left until the walk is over, since adding entries changes a directory's date, and the
        // source's attributes may forbid writing to it.
        host_set_date(destination, source.info.date);
        host_set_attributes(destination, source.info.attributes);
        return outcome;
    }

    // Devices, FIFOs and links that lead nowhere are left out.
    vqError copy_file(const Source& source, const std::string& destination) {
        if (source.info.kind != vqFileKind::File)
            return VQ_OK;
        const std::optional<vqFileInfo> existing = host_file_info(destination);
        // Identities are compared rather than paths, so a file is not written over itself even
        // when a link or another spelling of its name leads there.
        if (host_name_of(destination).size() > MAX_NAME_LENGTH ||
            (existing && existing->identity == source.info.identity))
            return error_with_text(ERR_WRITE_FILE, host_name_of(destination));
        // A refusal skips this one file and counts as success, so the copying of a directory goes
        // on with the next entry.
        if (existing && !VQ_TRY(may_overwrite(source, destination, *existing)))
            return VQ_OK;

        // Opened before the destination is created, so a source that cannot be read leaves an
        // existing destination as it was.
        vqFileHandle from = VQ_TRY(file_open_host_path(source.path, vqFileMode::Read));
        vqFileHandle to = VQ_TRY(file_create_whole_host_path(destination, vqUnfinished::Remove));
        if (!existing)
            host_share_like(destination, source.path);
        VQ_TRY(copy_blocks(from, to, source.full_name(), host_name_of(destination)));
        // Closed before the date is set, since writing out what is still buffered would change it
        // again. Closing can fail as well, and the copy is then not reported as done.
        VQ_TRY(file_close(to));

        host_set_date(destination, source.info.date);
        host_set_comment(destination, source.info.comment);
        // The attributes come last because they may write-protect the file, which could get in the
        // way of the other two.
        host_set_attributes(destination, source.info.attributes);
        return VQ_OK;
    }

private:
    vqError copy_entry(const Source& source, const std::string& directory) {
        if (!source.info.is_directory())
            return copy_file(source, destination_for(source.path, directory));
        // A directory that is already being copied is passed over without an error.
        if (std::ranges::count(busy_, source.info.identity) > 0)
            return VQ_OK;
        return copy_directory(source, destination_for(source.path, directory));
    }

    vqResult<bool> may_overwrite(const Source& source, const std::string& destination,
                                 const vqFileInfo& existing) {
        const auto name_destination = [&] {
            rt_table_set_string(L, "destination", host_name_of(destination));
        };
        const auto name_both = [&] {
            rt_table_set_string(L, "source", source.full_name());
            name_destination();
        };
        if (!VQ_TRY(callback_.ask(COPYFILE_OVERWRITE, true, name_both)))
            return false;
        if ((existing.attributes & REPLACEABLE) == REPLACEABLE)
            return true;
        if (!VQ_TRY(callback_.ask(COPYFILE_UNPROTECT, false, name_destination)))
            return false;
        // Lifts the protection for the writing; copy_file sets the source's attributes once the
        // contents are there.
        host_set_attributes(destination, FILEATTR_NORMAL);
        return true;
    }

    vqError copy_blocks(vqFileHandle& from, vqFileHandle& to, const std::string& source_name,
                        const std::string& destination_name) {
        // The fields are read when the report is made, so one function serves all blocks, and
        // "copied" includes the block just written.
        const vqTreeCallback::Fields status = [&] {
            rt_table_set_string(L, "source", source_name);
            rt_table_set_string(L, "destination", destination_name);
            rt_table_set_number(L, "copied", file_position(to));
            rt_table_set_number(L, "filesize", file_length(from));
        };
        // With full blocks, a file of 40000 bytes goes in pieces of 16384, 16384 and 7232. An
        // empty file makes no pass and so no report.
        while (const size_t count = file_read_raw(from, block_)) {
            if (dos_write(to, {block_.data(), count}) != count)
                return ERR_SHORT_WRITE;
            VQ_TRY(callback_.report(COPYFILE_STATUS, vqTreeCallback::Answer::Number, status));
        }
        // A count of 0 ends the loop both at the end of the file and on an error, so the two are
        // told apart here.
        return file_read_failed(from) ? ERR_SHORT_READ : VQ_OK;
    }

    vqState* L;
    // Both references are borrowed from cmd_copy_file, whose locals must outlive the copier.
    const vqTreeSelection& selection_;
    const vqTreeCallback& callback_;
    // One buffer for the whole copy, reused from file to file.
    vqBytes block_ = vqBytes(COPY_BLOCK_SIZE);

    // The directories being read and written. Entering one of them again would never end.
    std::vector<vqFileIdentity> busy_;
};

vqResult<Source> find_source(std::string_view name) {
    vqFileInfo info = VQ_TRY(file_get_info(name));
    return Source{host_path_of(name).value_or(""), std::move(info)};
}

} // namespace

// CopyFile(source, directory[, new_name[, callback[, userdata]]])
int cmd_copy_file(vqState* L) {
    rt_check_arg_count(L, 2, 5);
    const std::string_view source_name = dos_name_arg(L, 1);
    std::string directory_name(dos_name_arg(L, 2));
    const std::string_view new_name = text_until_nul(vm_opt_string(L, 3, ""));
    const vqTreeCallback callback(L, 4);
    if (source_name.empty() && directory_name.empty())
        return ERR_WRONG_USAGE;

    const vqTreeSelection selection = vqTreeSelection::of(source_name);
    if (!dos_exists(directory_name))
        directory_name = VQ_TRY(dos_make_path(directory_name));
    const Source source = VQ_TRY(find_source(selection.name));
    // A new name can only be given to a single file.
    if (source.info.is_directory() && !new_name.empty())
        return ERR_WRONG_USAGE;
    const vqResult<std::string> full_name = dos_path_full_name(directory_name);
    if (!full_name)
        return error_with_text(ERR_LOCK, directory_name);
    // Worked out before the copier runs, since a callback is script code and may change the
    // current directory.
    const std::string directory = host_path_of(*full_name).value_or("");

    Copier copier(L, selection, callback);
    // The contents go straight into the directory, without a level for the source's own name:
    // copying a to b puts a/x at b/x.
    if (source.info.is_directory())
        return dos_tree_outcome(copier.copy_directory(source, directory));
    // A single file that the selection leaves out is no error; nothing is copied.
    if (!selection.includes(host_last_component(source.path)))
        return 0;
    // Only a name taken from the source goes through the search for an entry that differs in case;
    // a new name is used as the script gave it.
    const std::optional<std::string> destination =
        new_name.empty() ? destination_for(source.path, directory)
                         : host_path_of(dos_add_part(*full_name, new_name));
    if (!destination)
        return error_with_text(ERR_WRITE_FILE, new_name);
    return dos_tree_outcome(copier.copy_file(source, *destination));
}
