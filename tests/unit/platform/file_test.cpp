/*
 * Drives file handles, whole-file replacement, the clipboard and directory scans against real
 * files in a scratch directory. Handles come from dereferenced results, so a failed open ends a
 * test at once where success is expected. Writes can fail late, which is why many tests judge the
 * outcome by file_close(), by rt_error_text_buf() and by what is then on disk. Some tests change
 * process-wide state, such as the file size limit or the clipboard writer, and put it back
 * themselves.
 */
#include "platform/file.h"

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "unit/scratch_directory.h"

using File = ScratchDirectory;

TEST_F(File, AChunkNeverLeavesItsRange) {
    put("file", "....0123456789....");
    // The name means 10 bytes from offset 4 of "file"; the part between the star and the slash is
    // only a label.
    vqFileHandle file = *file_open(":::chunk4:10*a.png/file");
    EXPECT_EQ(text_of(file_read_bytes(file, 20)), "0123456789");
    EXPECT_EQ(file_getc(file), -1);
    EXPECT_TRUE(file_eof(file));
    // Seeking returns the position it leaves, here 10, and a target before the start becomes 0.
    EXPECT_EQ(file_seek(file, -3), 10);
    EXPECT_EQ(file_getc(file), '0');
    // One byte was read, so adding INT64_MAX to position 1 would overflow; the result has to stop
    // at the end, 10.
    file_seek(file, INT64_MAX, vqSeek::Current);
    EXPECT_EQ(file_position(file), 10);
    file_seek(file, -2, vqSeek::End);
    // Two bytes are left, '8' and '9' (0x38, 0x39), and each missing one reads as 0xFF.
    EXPECT_EQ(file_read_be32(file), 0x3839FFFFu);

    // The file has 18 bytes, so a range from 16 delivers 2, however long it claims to be.
    EXPECT_EQ(file_read_all(":::chunk16:2000000000*a/file")->size(), 2u);
    EXPECT_EQ(file_open(":::chunk4:10*a/file", vqFileMode::ReadWrite).error(), ERR_WRITE_FILE);
    // Refused are negative numbers, a missing path, an offset that doesn't fit 64 bits and a sum
    // that doesn't: 9223372036854775800 + 8 is one more than INT64_MAX.
    for (const char* name : {":::chunk-1:10*a/file", ":::chunk4:-1*a/file", ":::chunk4:10*a",
                             ":::chunk9223372036854775808:1*a/file",
                             ":::chunk9223372036854775800:8*a/file", ":::chunk"})
        EXPECT_EQ(file_open(name).error(), ERR_READ_FILE) << name;
    // Past the end of its file a range is empty, however far.
    vqFileHandle far = *file_open(":::chunk9223372036854775799:8*a/file");
    EXPECT_EQ(file_read_bytes(far).size(), 0u);
    // The length is the one in the name, even though no byte can be read.
    EXPECT_EQ(file_length(far), 8);
    // A range may end at the last position, which every seek reaches without wrapping.
    vqFileHandle widest = *file_open(":::chunk0:9223372036854775807*a/file");
    for (const vqSeek from : {vqSeek::Start, vqSeek::Current, vqSeek::End}) {
        file_seek(widest, INT64_MAX, from);
        EXPECT_EQ(file_position(widest), INT64_MAX);
    }
}

// Random writes, reads and backward seeks run on the file and on a string side by side. Buffered
// and raw calls are mixed, so both have to agree on one position.
TEST_F(File, OnePositionThroughEveryKindOfTransfer) {
    vqFileHandle file = *file_open("file", vqFileMode::ReadWrite);
    std::mt19937 random(1);
    std::string model;
    size_t position = 0;
    for (int step = 0; step < 3000; ++step) {
        // Every tenth step moves up to 39999 bytes and the others fewer than 300, which mixes
        // small transfers with large ones. The fixed seed makes a failure repeatable.
        const size_t count = random() % (step % 10 == 0 ? 40000 : 300);
        const bool raw = random() % 4 == 0;
        vqBytes bytes(count, static_cast<uint8_t>(step));
        if (const int kind = random() % 5; kind < 2) {
            ASSERT_EQ((raw ? dos_write : file_write)(file, bytes), count);
            // Replaces what is there and appends the rest: 5 bytes at position 8 of 10 make 13.
            // This needs position <= model.size(), which holds because reads advance by what they
            // got and seeks only go back.
            model.replace(position, count, text_of(bytes));
            position += count;
        } else if (kind < 4) {
            // A read at the end may be short. The buffer is cut to the returned count, and
            // substr() shortens the expected text in the same way.
            bytes.resize((raw ? file_read_raw : file_read)(file, bytes));
            ASSERT_TRUE(text_of(bytes) == model.substr(position, count)) << step;
            position += bytes.size();
        } else {
            // The position is unsigned, so the step back is limited to what is there.
            position -= std::min(position, count * 3);
            file_seek(file, position);
        }
    }
    // Asked before the close, so the length must already include every byte written.
    EXPECT_EQ(file_length(file), std::ssize(model));
    EXPECT_EQ(file_close(file), VQ_OK);
    EXPECT_TRUE(contents_of("file") == model);
}

// Its length is known, so that a script can read it to its end.
TEST_F(File, AFileOpenForReadingAndWritingEndsWhereItsBytesDo) {
    put("file", "ab");
    vqFileHandle file = *file_open("file", vqFileMode::ReadWrite);
    EXPECT_FALSE(file_eof(file));
    file_seek(file, 0, vqSeek::End);
    EXPECT_TRUE(file_eof(file));
    file_write(file, bytes_of("c"));
    file_seek(file, -1, vqSeek::End);
    EXPECT_EQ(file_getc(file), 'c');
    EXPECT_TRUE(file_eof(file));
}

TEST_F(File, ALostWriteIsReportedAtClose) {
    // Linux's /dev/full refuses all data with "no space left". The small write isn't checked;
    // closing must report the loss, under the code given to it.
    vqFileHandle file = *file_open("Root:dev/full", vqFileMode::Create);
    file_write_le32(file, 1);
    EXPECT_EQ(file_close(file, ERR_WRITE_FILE), ERR_WRITE_FILE);
    EXPECT_EQ(rt_error_text_buf(), "Root:dev/full");
}

TEST_F(File, RefusesWhatThePlatformRefuses) {
    put("dir/file", "kept");
    put("dir/other");
    // Opening a FIFO to read normally blocks until a writer comes, so the refusal must come
    // without such an open.
    mkfifo("fifo", 0600);
    EXPECT_FALSE(file_open("dir"));
    EXPECT_FALSE(file_open("fifo"));
    // Names ignore case, so dir/FILE is the existing dir/file and the rename would overwrite it.
    EXPECT_FALSE(dos_rename("dir/other", "dir/FILE"));
    {
        const vqFileHandle reader = *file_open("dir/file");
        // While a reader holds the file, Create fails and must not have truncated it. The reader
        // closes with its scope, after which Create succeeds.
        EXPECT_FALSE(file_open("DIR/File", vqFileMode::Create));
        EXPECT_EQ(contents_of("dir/file"), "kept");
    }
    EXPECT_TRUE(file_open("dir/file", vqFileMode::Create));
}

TEST_F(File, AWholeFileReplacesTheOldOneOnlyWhenComplete) {
    // Counts everything in the scratch directory, so a leftover temporary file is noticed.
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(here),
                             std::filesystem::directory_iterator());
    };
    put("old", "kept");
    for (const vqUnfinished unfinished : {vqUnfinished::Keep, vqUnfinished::Remove}) {
        {
            vqFileHandle dropped = *file_create_whole("old", unfinished);
            file_write(dropped, bytes_of("lost"));
            // Even flushed bytes must not reach "old" when the handle goes away without a close.
            EXPECT_TRUE(file_flush(dropped));
        }
        vqFileHandle cut = *file_create_whole("OLD", unfinished);
        // The signal would otherwise end the process; once ignored, a write beyond the limit just
        // fails.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops, so it can be raised again. Two of the four bytes fit, which
        // makes the write short.
        const rlimit two_bytes{2, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &two_bytes);
        file_write(cut, bytes_of("lost"));
        EXPECT_EQ(file_close(cut), ERR_SHORT_WRITE);
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(rt_error_text_buf(), "OLD");
        {
            const vqFileHandle reader = *file_open("old");
            EXPECT_FALSE(file_create_whole("old", unfinished));
        }
        EXPECT_EQ(contents_of("old"), "kept");
        EXPECT_EQ(entries(), 1);
    }
    vqFileHandle file = *file_create_whole("old");
    file_write(file, bytes_of("new"));
    EXPECT_EQ(file_close(file), VQ_OK);
    EXPECT_EQ(contents_of("old"), "new");
    EXPECT_EQ(entries(), 1);

    // A new file that stays unfinished is kept or removed, as asked.
    for (const vqUnfinished unfinished : {vqUnfinished::Remove, vqUnfinished::Keep})
        vqFileHandle dropped = *file_create_whole("new", unfinished);
    // The count is what proves the result: "old" plus the kept "new", nothing from the removed
    // one.
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(contents_of("new"), "");
}

TEST_F(File, TheClipboardGetsTheStreamWhenItCloses) {
    std::string clip;
    // The writer is global and captures a local, so it has to be taken out again before the test
    // returns.
    file_set_clipboard_writer([&](vqByteView bytes) {
        clip = text_of(bytes);
        return true;
    });
    EXPECT_FALSE(file_open(CLIPBOARD_NAME));
    vqFileHandle file = *file_open(CLIPBOARD_NAME, vqFileMode::Create);
    file_write(file, bytes_of("FORM....ILBM"));
    file_seek(file, 4);
    // Little-endian order puts 0x61 first, so the four dots become "abcd". The clipboard receives
    // the finished stream, not the single writes.
    file_write_le32(file, 0x64636261);
    EXPECT_EQ(file_close(file), VQ_OK);
    EXPECT_EQ(clip, "FORMabcdILBM");
    file_set_clipboard_writer({});
}

TEST_F(File, ADirectoryThatCannotBeReadToItsEndIsAnError) {
    put("dir/a");
    vqDirectoryScan by_name = *dos_examine("dir");
    vqDirectoryScan by_path = *dos_examine_host_path(here + "/dir");
    std::filesystem::remove_all("dir");
    // A link to itself can't be resolved, so both scans, begun while the directory was real, now
    // fail.
    std::filesystem::create_symlink("dir", "dir");
    for (vqDirectoryScan* scan : {&by_name, &by_path}) {
        EXPECT_EQ(dos_scan_dir(*scan).error(), ERR_EXAMINE);
        // "Root:" stands for the leading slash, which substr(1) therefore drops.
        EXPECT_EQ(rt_error_text_buf(), "Root:" + here.substr(1) + "/dir");
    }
}
