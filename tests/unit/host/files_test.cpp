/*
 * Checks reading from descriptors and host files up to a limit, with sources whose reported size
 * can't be relied on: pipes, devices and kernel files. A pipe stands for input that is not
 * finished, and the scratch directory supplies ordinary files by relative name. A result without a
 * value means failure or too much data, while an empty one means that there was nothing to read.
 */
#include "host/files.h"

#include <fcntl.h>
#include <unistd.h>

#include "unit/scratch_directory.h"

using Files = ScratchDirectory;

namespace {

// Both ends stay open as long as the object lives, so a reader finds an empty pipe and not the end
// of the data.
struct Pipe {
    vqDescriptor reader;
    vqDescriptor writer;

    Pipe() {
        int ends[2];
        // O_NONBLOCK makes a read of the empty pipe fail at once where it would otherwise hang the
        // test.
        EXPECT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        reader = vqDescriptor(ends[0]);
        writer = vqDescriptor(ends[1]);
    }

    void put(std::string_view text) const {
        EXPECT_EQ(write(writer.get(), text.data(), text.size()), std::ssize(text));
    }
};

} // namespace

TEST(ReadThrough, TakesWhatIsThereWithoutWaiting) {
    const Pipe pipe;
    pipe.put("abc");
    // The writer is still open, so one more read would wait.
    EXPECT_EQ(text_of(*host_read_through(pipe.reader, 100)), "abc");
    EXPECT_EQ(host_read_through(pipe.reader, 100)->size(), 0u);
    const vqDescriptor directory(open("/", O_RDONLY | O_CLOEXEC));
    // A directory can be opened for reading, but reading from it fails, and that is told apart
    // from having no data.
    EXPECT_FALSE(host_read_through(directory, 100));
}

TEST_F(Files, ReadThroughRefusesMoreThanItsLimit) {
    const struct {
        size_t size;
        int64_t limit;
        bool taken;
    } cases[] = {
        {5, 5, true}, {6, 5, false}, {0, 0, true}, {200000, 200000, true}, {200000, 199999, false}};
    // The limit itself is allowed and one byte more is refused, for a short file as well as for
    // one of 200000 bytes.
    for (const auto& [size, limit, taken] : cases) {
        put("file", std::string(size, 'x'));
        const vqDescriptor file(open("file", O_RDONLY | O_CLOEXEC));
        const std::optional<vqBytes> bytes = host_read_through(file, limit);
        EXPECT_EQ(bytes.has_value(), taken) << size << " " << limit;
        if (bytes) {
            EXPECT_EQ(bytes->size(), size);
        }
    }
    // A device that never ends is read only a little beyond the limit.
    const vqDescriptor zeros(open("/dev/zero", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(host_read_through(zeros, 16 << 20));
}

TEST_F(Files, KnowsWhoseSizeIsTheirLength) {
    put("full", "some bytes");
    put("empty");
    // A size of 0 proves nothing, since files in /proc report it and still have contents; so an
    // empty ordinary file counts as unknown too. Files in /sys commonly report a whole page,
    // whatever their text.
    const struct {
        std::string path;
        bool size_is_length;
    } cases[] = {{"full", true},
                 {"empty", false},
                 {"/dev/null", true},
                 {"/proc/version", false},
                 {"/proc/self/status", false},
                 {"/sys/devices/system/cpu/online", false}};
    for (const auto& [path, size_is_length] : cases) {
        // Not every system has each of these paths.
        if (host_is_missing(path))
            continue;
        const std::optional<vqHostFile> file = vqHostFile::open(path, vqFileMode::Read);
        ASSERT_TRUE(file) << path;
        EXPECT_EQ(file->size_is_length(), size_is_length) << path;
    }
    for (const std::string path : {"full", "empty", "/proc/version"}) {
        const std::optional<vqHostFile> file = vqHostFile::open(path, vqFileMode::Read);
        EXPECT_EQ(text_of(*file->read_through(1000)), contents_of(path)) << path;
        // The second read must start from the beginning again, not where the first one ended.
        EXPECT_EQ(text_of(*file->read_through(1000)), contents_of(path)) << "again " << path;
    }
}
