// DeleteFile. A link is deleted itself, and never what it leads to.
#include "host/paths.h"
#include "libs/dos/tree_walk.h"

namespace {

class Deleter {
public:
    Deleter(vqState* state, const vqTreeSelection& selection, const vqTreeCallback& callback)
        : L(state), selection_(selection), callback_(callback) {}

    vqError delete_contents(const std::string& directory) {
        return dos_walk_directory(directory, selection_, vqLinks::Keep, [&](const auto& entry) {
            return delete_tree(host_join_path(directory, entry.name), entry.info.kind);
        });
    }

    // A directory that cannot be deleted stays, without an error.
    vqError delete_tree(const std::string& path, vqFileKind kind) {
        if (kind == vqFileKind::Directory)
            VQ_TRY(delete_contents(path));
        return VQ_TRY(delete_entry(path)) || kind == vqFileKind::Directory ? VQ_OK
                                                                           : ERR_DELETE_FILE;
    }

private:
    // False when the system refuses. An entry that is skipped counts as done.
    vqResult<bool> delete_entry(const std::string& path) {
        const std::optional<vqFileInfo> info = host_file_info(path, vqLinks::Keep);
        if (!info)
            return false;
        const auto name_file = [&] { rt_table_set_string(L, "file", host_name_of(path)); };
        if (!(info->attributes & FILEATTR_DELETE_USR)) {
            if (!VQ_TRY(callback_.ask(DELETEFILE_UNPROTECT, false, name_file)))
                return true;
            host_set_attributes(path, FILEATTR_NORMAL);
        }
        VQ_TRY(callback_.report(DELETEFILE_STATUS, vqTreeCallback::Answer::Anything, name_file));
        return host_remove(path);
    }

    vqState* L;
    const vqTreeSelection& selection_;
    const vqTreeCallback& callback_;
};

// The real path of all but the last component, which may be a link.
std::string entry_path(const std::string& path) {
    const std::string last = host_last_component(path);
    if (last == "." || last == "..")
        return host_real_path(path).value_or(path);
    const std::string parent = host_parent_path(path);
    return host_join_path(host_real_path(parent).value_or(parent), last);
}

} // namespace

// DeleteFile(name[, callback[, userdata]])
int cmd_delete_file(vqState* L) {
    rt_check_arg_count(L, 1, 3);
    const std::string_view name = dos_name_arg(L, 1);
    const vqTreeCallback callback(L, 2);
    if (name.empty())
        return ERR_WRONG_USAGE;
    if (text_starts_with_nocase(name, NULL_DEVICE_NAME))
        return 0;

    const vqTreeSelection selection = vqTreeSelection::of(name);
    const std::optional<std::string> found = host_path_of(selection.name);
    if (!found)
        return 0;
    // The directory of a pattern, like a volume, is only the way to what is meant.
    const bool is_way = selection.pattern || host_volume_length(name) == name.size();
    const std::string path = is_way ? host_real_path(*found).value_or("") : entry_path(*found);
    const std::optional<vqFileKind> kind = host_file_kind(path, vqLinks::Keep);
    if (!kind)
        return 0;

    Deleter deleter(L, selection, callback);
    const bool keep = is_way || name.ends_with('/') || name.ends_with('\\');
    if (keep && kind == vqFileKind::Directory)
        return dos_tree_outcome(deleter.delete_contents(path));
    if ((keep && kind == vqFileKind::Link) || !selection.includes(host_last_component(path)))
        return 0;
    return dos_tree_outcome(deleter.delete_tree(path, *kind));
}
