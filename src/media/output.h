// The file of a writer that stays open from one command to the next.
#pragma once

#include <string>

#include "platform/file.h"

struct vqMediaOutput {
    vqFileHandle file;
    std::string name;

    static vqResult<vqMediaOutput> create(std::string_view name, vqWriting writing) {
        vqFileHandle file =
            VQ_TRY(writing == vqWriting::Whole ? file_create_whole(name)
                                               : file_open(name, vqFileMode::Create));
        return vqMediaOutput{std::move(file), std::string(name)};
    }

    vqError failure() const { return error_with_text(ERR_WRITE_FILE, name); }

    // Whether everything so far has reached the file.
    vqError check() { return file_flush(file) ? VQ_OK : failure(); }

    vqError close() { return file_close(file, ERR_WRITE_FILE); }
};
