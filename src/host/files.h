// Files and directories by host path, with the attributes that scripts know.
//
// Read, write and execute are the owner's mode bits; the other attributes and the comment are
// extended attributes. Unless a function says otherwise, it follows symbolic links.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "host/calendar.h"
#include "host/descriptor.h"

enum vqFileAttribute : uint32_t {
    FILEATTR_READ_USR = 1,
    FILEATTR_WRITE_USR = 2,
    FILEATTR_DELETE_USR = 4,
    FILEATTR_EXECUTE_USR = 8,
    FILEATTR_PURE = 16,
    FILEATTR_ARCHIVE = 32,
    FILEATTR_SCRIPT = 64,
    FILEATTR_NORMAL = 65536, // when setting: the first four and nothing else
};

enum class vqFileKind { File, Directory, Link, Special };
enum class vqLinks { Follow, Keep };

struct vqFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    friend bool operator==(vqFileIdentity, vqFileIdentity) = default;
};

struct vqFileInfo {
    vqFileKind kind = vqFileKind::File;
    int64_t size = 0;
    uint32_t attributes = 0;
    std::string comment;
    vqDateStamp date;
    vqFileIdentity identity;

    bool is_directory() const { return kind == vqFileKind::Directory; }
};

struct vqDiskUsage {
    uint64_t free = 0;
    uint64_t used = 0;
};

std::optional<vqFileKind> host_file_kind(const std::string& path, vqLinks links = vqLinks::Follow);
std::optional<vqFileInfo> host_file_info(const std::string& path, vqLinks links = vqLinks::Follow);
std::optional<vqDiskUsage> host_disk_usage(const std::string& path);

// Tells what is certainly not there from what merely cannot be looked at.
bool host_is_missing(const std::string& path);

// Absolute and free of links. Nothing when the file does not exist.
std::optional<std::string> host_real_path(const std::string& path);

// The entries in the system's order. Nothing when they cannot all be read.
std::optional<std::vector<std::string>> host_list_directory(const std::string& path);

bool host_set_attributes(const std::string& path, uint32_t attributes);
bool host_set_comment(const std::string& path, std::string_view comment);
bool host_set_date(const std::string& path, vqDateStamp date);

// Gives group and others the rights to `path` that they have to `model`.
bool host_share_like(const std::string& path, const std::string& model);

bool host_make_directory(const std::string& path);
bool host_change_directory(const std::string& path);
std::optional<std::string> host_current_directory();

// Removes a file, a link (never what it points to) or an empty directory.
bool host_remove(const std::string& path);

// Refuses to replace what has the new path already.
bool host_rename(const std::string& from, const std::string& to);

// Puts a file in the place of what has the new path, in one step.
bool host_replace(const std::string& from, const std::string& to);

// Whether a file could be opened with vqFileMode::Create now: an ordinary file or a device that
// may be written, and that no vqHostFile has open.
bool host_may_create(const std::string& path);

// Gives an existing file new contents. When there is no room for them, it keeps the old ones.
bool host_rewrite_file(const std::string& path, vqByteView bytes);

// Reads on from where a descriptor stands to its end. A descriptor that does not block gives what
// it has when it would wait. Nothing on an error, or when it has more than `limit` bytes.
std::optional<vqBytes> host_read_through(const vqDescriptor& descriptor, int64_t limit);

enum class vqFileMode {
    Read,      // an existing file
    Create,    // a new or emptied file, for writing
    ReadWrite, // an existing file as it is, else a new one
};

// An open file, unbuffered and without a position. While one is open, in any mode, the same file
// cannot be opened with vqFileMode::Create, under any of its names: that would empty it.
class vqHostFile {
public:
    // Directories and FIFOs do not open.
    static std::optional<vqHostFile> open(const std::string& path, vqFileMode mode);

    vqHostFile() = default;

    // When it was opened.
    int64_t size() const { return size_; }

    // Less than asked for only at the end of the file; nothing after an error.
    std::optional<size_t> read_at(int64_t offset, std::span<uint8_t> buffer) const;

    // Less than all only after an error.
    size_t write_at(int64_t offset, vqByteView bytes) const;

    // Whether size() is the length of what the file holds. A regular file of a kernel's file
    // system (proc, sys and the like) reports 0 or a page whatever it holds, and so may any file
    // of size 0. Devices report 0, and are taken at their word.
    bool size_is_length() const;

    // The file from its start, as host_read_through reads it.
    std::optional<vqBytes> read_through(int64_t limit) const;

    bool close();

private:
    vqDescriptor descriptor_;
    int64_t size_ = 0;
    std::shared_ptr<vqFileIdentity> open_;
};
