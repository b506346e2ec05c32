// The applet file format: a signature, then sections of one tag byte and a payload, of which the
// chunk is the last. Integers are big-endian.
#pragma once

#include <string>
#include <vector>

#include "app/applet_stream.h"
#include "app/declaration.h"
#include "base/chunks.h"

constexpr uint32_t APPLET_MAGIC = fourcc("VQA\0");

struct vqLabel {
    std::string name;
    int32_t instruction = 0;
};

// What start-up takes from an applet and uses up. The lasting part is vqAppletConfig.
struct vqAppletProgram {
    vqBytes chunk;
    std::vector<vqLabel> labels;
    std::vector<vqDeclaration> declarations;
};

// Reads the sections that follow the signature. `path` is the applet's name, which source ranges
// without a chunk name of their own take.
vqResult<vqAppletProgram> app_read_sections(vqAppletStream& in, std::string_view path,
                                            vqAppletConfig& config);
