/*
 * Wraps the system's file calls, reporting failure through return values, with std::bad_alloc for
 * some allocations that fail. A file's attributes live in two places: the owner's mode bits hold
 * read, write and execute, and an extended attribute holds the rest, so reading and setting them
 * must use the same split. Regular files opened as vqHostFile are entered in a shared list by
 * device and inode, and that list is what keeps an open file from being emptied by a second open
 * for creation.
 */
#include "host/files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "base/text.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* FLAGS_ATTRIBUTE = "user.velquorin.flags";
constexpr const char* COMMENT_ATTRIBUTE = "user.xdg.comment";
constexpr size_t MAX_COMMENT_LENGTH = 255;

constexpr uint32_t NORMAL_ATTRIBUTES =
    FILEATTR_READ_USR | FILEATTR_WRITE_USR | FILEATTR_DELETE_USR | FILEATTR_EXECUTE_USR;

// What the mode cannot say. It is stored only where it differs from "just deletable".
constexpr uint32_t STORED_ATTRIBUTES =
    FILEATTR_DELETE_USR | FILEATTR_PURE | FILEATTR_ARCHIVE | FILEATTR_SCRIPT;

// Used in both directions, by host_file_info to read the mode and by host_set_attributes to build
// it, so the two cannot drift apart.
constexpr std::pair<uint32_t, mode_t> MODE_BITS[] = {
    {FILEATTR_READ_USR, S_IRUSR}, {FILEATTR_WRITE_USR, S_IWUSR}, {FILEATTR_EXECUTE_USR, S_IXUSR}};

// On failure errno is still that of fstatat, which host_is_missing relies on.
std::optional<struct stat> status_of(const std::string& path, vqLinks links = vqLinks::Follow) {
    struct stat status;
    const int flags = links == vqLinks::Keep ? AT_SYMLINK_NOFOLLOW : 0;
    if (fstatat(AT_FDCWD, path.c_str(), &status, flags) != 0)
        return std::nullopt;
    return status;
}

vqFileKind kind_of(const struct stat& status) {
    if (S_ISREG(status.st_mode))
        return vqFileKind::File;
    if (S_ISDIR(status.st_mode))
        return vqFileKind::Directory;
    // A link is seen only in a status taken with vqLinks::Keep; otherwise the status is that of
    // its target.
    return S_ISLNK(status.st_mode) ? vqFileKind::Link : vqFileKind::Special;
}

// Device and inode together name the file itself, so hard links and different paths to one file
// compare equal.
vqFileIdentity identity_of(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// File systems whose files a kernel makes up as they are read, with a size of 0 or a page.
bool sizes_are_made_up(const struct statfs& volume) {
    constexpr decltype(volume.f_type) CONFIGFS_MAGIC = 0x62656570;
    switch (volume.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case CONFIGFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// Extended attributes need the right to read or write the file, which its owner can lend himself.
template <typename Call>
ssize_t with_owner_right(const std::string& path, mode_t right, Call call) {
    const ssize_t result = call();
    if (result >= 0 || errno != EACCES)
        return result;
    // The full mode is remembered here, because the right is lent only for the second call and the
    // old mode is put back whether or not that call succeeds.
    const auto status = status_of(path);
    if (!status || chmod(path.c_str(), (status->st_mode & ALLPERMS) | right) != 0)
        return result;
    const ssize_t retried = call();
    chmod(path.c_str(), status->st_mode & ALLPERMS);
    return retried;
}

std::string read_attribute(const std::string& path, const char* attribute) {
    // A longer value makes getxattr fail, and a failure has a negative length and reads as empty.
    // Missing, unreadable and empty attributes therefore look the same to the callers.
    char value[MAX_COMMENT_LENGTH];
    const ssize_t length = with_owner_right(
        path, S_IRUSR, [&] { return getxattr(path.c_str(), attribute, value, sizeof value); });
    return std::string(value, std::max<ssize_t>(length, 0));
}

// An empty value is no attribute at all, which every file system can store.
bool write_attribute(const std::string& path, const char* attribute, std::string_view value) {
    // Besides sparing a write, this lets an empty value succeed where there is no attribute to
    // remove; removexattr would report an error there.
    if (read_attribute(path, attribute) == value)
        return true;
    return 0 == with_owner_right(path, S_IWUSR, [&] {
               return value.empty()
                          ? removexattr(path.c_str(), attribute)
                          : setxattr(path.c_str(), attribute, value.data(), value.size(), 0);
           });
}

uint32_t stored_attributes(const std::string& path) {
    const std::string text = read_attribute(path, FLAGS_ATTRIBUTE);
    uint32_t attributes = FILEATTR_DELETE_USR;
    // The text is a decimal number. When it is empty or does not parse, from_chars leaves the
    // variable alone, so a file without the attribute is just deletable.
    std::from_chars(text.data(), text.data() + text.size(), attributes);
    // Bits that belong to the mode are dropped, so a stored number cannot contradict the mode.
    return attributes & STORED_ATTRIBUTES;
}

// What a call that allocates its answer gave, or nothing when it failed; its memory running out
// throws std::bad_alloc.
std::optional<std::string> take_text(char* allocated) {
    // realpath and getcwd allocate with malloc, so the text must go back through free, also when
    // copying it into the string throws.
    const std::unique_ptr<char, void (*)(void*)> text(allocated, free);
    if (!text && errno == ENOMEM)
        throw std::bad_alloc();
    if (!text)
        return std::nullopt;
    return text.get();
}

// The files that are open, in any mode. An entry expires with its vqHostFile, in whichever thread.
class OpenFiles {
public:
    std::shared_ptr<vqFileIdentity> add(vqFileIdentity identity) {
        const std::lock_guard lock(mutex_);
        // Entries are cleared out here, not when a file closes, so the list does not grow with
        // every file ever opened.
        std::erase_if(entries_, [](const auto& entry) { return entry.expired(); });
        auto entry = std::make_shared<vqFileIdentity>(identity);
        entries_.push_back(entry);
        // The caller holds the only lasting reference. A file opened twice has two entries and
        // counts as open until both are gone.
        return entry;
    }

    bool contains(vqFileIdentity identity) {
        const std::lock_guard lock(mutex_);
        return std::ranges::any_of(entries_, [&](const auto& entry) {
            // Locking the weak pointer keeps the identity alive during the comparison, even if
            // another thread closes the file at that moment.
            const auto held = entry.lock();
            return held && *held == identity;
        });
    }

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<vqFileIdentity>> entries_;
} open_files;

} // namespace

std::optional<vqFileKind> host_file_kind(const std::string& path, vqLinks links) {
    const auto status = status_of(path, links);
    return status ? std::optional(kind_of(*status)) : std::nullopt;
}

std::optional<vqFileInfo> host_file_info(const std::string& path, vqLinks links) {
    const auto status = status_of(path, links);
    if (!status)
        return std::nullopt;
    // Nanoseconds are cut to whole microseconds, so 1999 become 1. They count upwards from the
    // second even before 1970, so the cut is towards the past there too.
    const auto modified = status->st_mtim.tv_sec * 1s + status->st_mtim.tv_nsec / 1000 * 1us;
    vqFileInfo info{.kind = kind_of(*status),
                    .attributes = FILEATTR_DELETE_USR,
                    .date = vqDateStamp(modified),
                    .identity = identity_of(*status)};
    if (info.kind == vqFileKind::File)
        info.size = status->st_size;
    // getxattr follows links, so asking for a link's own attributes would give those of its
    // target. Links and special files keep the plain deletable default.
    if (info.kind == vqFileKind::File || info.is_directory()) {
        info.attributes = stored_attributes(path);
        info.comment = read_attribute(path, COMMENT_ATTRIBUTE);
    }
    for (const auto& [attribute, bit] : MODE_BITS)
        if (status->st_mode & bit)
            info.attributes |= attribute;
    return info;
}

std::optional<vqDiskUsage> host_disk_usage(const std::string& path) {
    struct statvfs volume;
    if (statvfs(path.c_str(), &volume) != 0)
        return std::nullopt;
    // Free space is what an ordinary user may still fill, while used space leaves out the blocks
    // reserved for the superuser. Of 100 blocks with 10 free and 5 of them available, 5 count as
    // free and 90 as used, so the two need not add up to the whole volume.
    return vqDiskUsage{.free = volume.f_bavail * volume.f_frsize,
                       .used = (volume.f_blocks - volume.f_bfree) * volume.f_frsize};
}

bool host_is_missing(const std::string& path) {
    // A dangling link is there, and so is anything that cannot be examined for another reason,
    // such as a directory that may not be searched.
    return !status_of(path, vqLinks::Keep) && errno == ENOENT;
}

std::optional<std::string> host_real_path(const std::string& path) {
    return take_text(realpath(path.c_str(), nullptr));
}

std::optional<std::vector<std::string>> host_list_directory(const std::string& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.c_str()), closedir);
    if (!directory)
        return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart. A
        // listing that breaks off is given up as a whole instead of being returned short.
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry)
            return errno == 0 ? std::optional(std::move(names)) : std::nullopt;
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    }
}

bool host_set_attributes(const std::string& path, uint32_t attributes) {
    // FILEATTR_NORMAL overrules all other bits that are passed with it.
    if (attributes & FILEATTR_NORMAL)
        attributes = NORMAL_ATTRIBUTES;
    const auto status = status_of(path);
    if (!status || kind_of(*status) == vqFileKind::Special)
        return false;
    // Only the owner's three bits are rebuilt; those of the group, of others and the set-id and
    // sticky bits stay. Mode 0644 with read and execute asked for becomes 0544.
    mode_t mode = status->st_mode & ALLPERMS & ~S_IRWXU;
    for (const auto& [attribute, bit] : MODE_BITS)
        if (attributes & attribute)
            mode |= bit;
    // Just deletable is stored as no attribute. A value of 0 is written out as "0", because a
    // missing attribute would read back as deletable.
    const uint32_t stored = attributes & STORED_ATTRIBUTES;
    return chmod(path.c_str(), mode) == 0 &&
           write_attribute(path, FLAGS_ATTRIBUTE,
                           stored == FILEATTR_DELETE_USR ? "" : std::to_string(stored));
}

bool host_set_comment(const std::string& path, std::string_view comment) {
    comment = text_until_nul(comment);
    // The path is checked because an empty comment on a missing file would equal the empty text
    // read from it and pass as written.
    return comment.size() <= MAX_COMMENT_LENGTH && status_of(path) &&
           write_attribute(path, COMMENT_ATTRIBUTE, comment);
}

bool host_set_date(const std::string& path, vqDateStamp date) {
    // Rounding down keeps the nanoseconds from going negative, which utimensat refuses. A quarter
    // of a second before 1970 becomes second -1 and 750000000 nanoseconds.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    const timespec accessed_and_modified[] = {
        {0, UTIME_OMIT}, {seconds.time_since_epoch().count(), (date - seconds) / 1ns}};
    return utimensat(AT_FDCWD, path.c_str(), accessed_and_modified, 0) == 0;
}

bool host_share_like(const std::string& path, const std::string& model) {
    // What the group and others may do comes from the model, everything else from the file itself:
    // 0700 with a model of 0654 gives 0754.
    constexpr mode_t SHARED = S_IRWXG | S_IRWXO;
    const auto own = status_of(path);
    const auto wanted = status_of(model);
    return own && wanted &&
           chmod(path.c_str(), (own->st_mode & ALLPERMS & ~SHARED) | (wanted->st_mode & SHARED)) ==
               0;
}

// The process's umask takes its bits away from these full permissions.
bool host_make_directory(const std::string& path) { return mkdir(path.c_str(), ACCESSPERMS) == 0; }

bool host_change_directory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::optional<std::string> host_current_directory() { return take_text(getcwd(nullptr, 0)); }

// Takes files, links and empty directories; a directory with anything in it fails.
bool host_remove(const std::string& path) { return remove(path.c_str()) == 0; }

bool host_rename(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE the kernel itself refuses an existing target, in one step with the
    // renaming.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems do not know the flag.
    return errno == EINVAL && !status_of(to, vqLinks::Keep) &&
           rename(from.c_str(), to.c_str()) == 0;
}

bool host_replace(const std::string& from, const std::string& to) {
    // Unlike host_rename, this takes the place of an existing target.
    return rename(from.c_str(), to.c_str()) == 0;
}

bool host_may_create(const std::string& path) {
    // Without O_CREAT or O_TRUNC the trial changes nothing, and a path that does not exist gives
    // false. O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting for one.
    const vqDescriptor descriptor(
        ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status;
    return descriptor && fstat(descriptor.get(), &status) == 0 &&
           (S_ISCHR(status.st_mode) ||
            (S_ISREG(status.st_mode) && !open_files.contains(identity_of(status))));
}

bool host_rewrite_file(const std::string& path, vqByteView bytes) {
    // Checked before opening, because ReadWrite would create a missing file.
    if (host_file_kind(path) != vqFileKind::File)
        return false;
    std::optional<vqHostFile> file = vqHostFile::open(path, vqFileMode::ReadWrite);
    if (!file)
        return false;
    // Only growing needs room, so that comes first, while it can still be undone.
    const size_t kept = std::min<size_t>(file->size(), bytes.size());
    const bool written = file->write_at(kept, bytes.subspan(kept)) == bytes.size() - kept &&
                         file->write_at(0, bytes.first(kept)) == kept;
    // After a failed write the file gets its old length back, which cuts off whatever was
    // appended.
    const int64_t size = written ? std::ssize(bytes) : file->size();
    // The result of the writing comes last, so the truncation and the close are attempted after a
    // failed write as well.
    return truncate(path.c_str(), size) == 0 && file->close() && written;
}

std::optional<vqHostFile> vqHostFile::open(const std::string& path, vqFileMode mode) {
    // Emptying has to wait until it is known which file this is, and a FIFO must not block.
    const int access = mode == vqFileMode::Read     ? O_RDONLY
                       : mode == vqFileMode::Create ? O_WRONLY | O_CREAT
                                                    : O_RDWR | O_CREAT;
    vqHostFile file;
    file.descriptor_ =
        vqDescriptor(::open(path.c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, DEFFILEMODE));
    struct stat status;
    if (!file.descriptor_ || fstat(file.descriptor_.get(), &status) != 0)
        return std::nullopt;
    // A character device has no entry among the open files, so it can be opened for creation any
    // number of times.
    if (S_ISCHR(status.st_mode))
        return file;
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    // The order matters: the list is asked before ftruncate, so a file that is open elsewhere in
    // the program is refused with its contents intact.
    if (mode == vqFileMode::Create &&
        (open_files.contains(identity_of(status)) || ftruncate(file.descriptor_.get(), 0) != 0))
        return std::nullopt;
    if (mode != vqFileMode::Create)
        file.size_ = status.st_size;
    // The entry lives as long as this object holds it, or until close() drops it.
    file.open_ = open_files.add(identity_of(status));
    return file;
}

// Reads at an offset without moving the descriptor's own position. A count below the buffer's size
// means that the end was reached; an error gives nothing, even if some bytes had arrived.
std::optional<size_t> vqHostFile::read_at(int64_t offset, std::span<uint8_t> buffer) const {
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t count =
            pread(descriptor_.get(), &buffer[done], buffer.size() - done, offset + done);
        if (count == 0)
            break;
        if (count > 0)
            done += count;
        else if (errno != EINTR)
            return std::nullopt;
    }
    return done;
}

bool vqHostFile::size_is_length() const {
    // Only a regular file is among the open files; a device is taken at its word.
    if (!open_)
        return true;
    struct statfs volume;
    // A size of 0 is never believed, since a made-up file may show it and still have contents. If
    // the file system cannot be asked, any other size is believed.
    return size_ > 0 && !(fstatfs(descriptor_.get(), &volume) == 0 && sizes_are_made_up(volume));
}

std::optional<vqBytes> vqHostFile::read_through(int64_t limit) const {
    // One that cannot seek is read on from where it stands: its start, when it was opened just now.
    lseek(descriptor_.get(), 0, SEEK_SET);
    return host_read_through(descriptor_, limit);
}

std::optional<vqBytes> host_read_through(const vqDescriptor& descriptor, int64_t limit) {
    constexpr size_t BLOCK_SIZE = 65536;
    vqBytes bytes;
    for (;;) {
        const size_t done = bytes.size();
        // Room for a whole block is added before each read and cut back to what came, so a failed
        // or interrupted read leaves the earlier bytes as they were.
        bytes.resize(done + BLOCK_SIZE);
        const ssize_t count = read(descriptor.get(), &bytes[done], BLOCK_SIZE);
        bytes.resize(done + std::max<ssize_t>(count, 0));
        // Exactly `limit` bytes are still accepted; one more gives nothing instead of a shortened
        // result.
        if (std::ssize(bytes) > limit)
            return std::nullopt;
        if (count > 0 || (count < 0 && errno == EINTR))
            continue;
        // On a descriptor that does not block, having no more data for now counts as the end, and
        // what has come so far is the result.
        if (count == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            bytes.shrink_to_fit();
            return bytes;
        }
        return std::nullopt;
    }
}

// Returns how much was written before any error, so callers must compare the count with the size
// they passed. Only an interrupted call is tried again.
size_t vqHostFile::write_at(int64_t offset, vqByteView bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            pwrite(descriptor_.get(), &bytes[done], bytes.size() - done, offset + done);
        if (count > 0)
            done += count;
        else if (count == 0 || errno != EINTR)
            break;
    }
    return done;
}

bool vqHostFile::close() {
    // The entry goes first, so the file no longer counts as open here, whatever the system reports
    // on closing.
    open_.reset();
    return descriptor_.close();
}
