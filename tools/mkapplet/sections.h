// An applet in the making: what the declarations add their bytes to.
#pragma once

#include "app/applet_format.h"
#include "arguments.h"
#include "sources.h"

namespace mkapplet {

struct vqSectionWriter : vqByteWriter {
    void begin(vqSection section) { u8(static_cast<uint8_t>(section)); }

    void text(std::string_view text) {
        put(text);
        u8(0);
    }

    void counted_text(std::string_view text) {
        be16(text.size());
        put(text);
    }

    void counted_bytes(vqByteView more) {
        be32(more.size());
        put(more);
    }
};

struct vqRecordList : vqSectionWriter {
    uint32_t count = 0;
};

struct vqDataRange {
    uint32_t offset = 0; // from the applet's first byte
    uint32_t size = 0;
};

struct vqAppletDraft {
    const vqSources& sources;
    uint32_t data_offset = 0;
    vqByteWriter data; // names and files
    std::map<std::filesystem::path, vqDataRange> stored_files;
    bool settings_locked = false;
    vqSectionWriter settings;
    vqRecordList objects;
    vqRecordList links;
};

// Each gives false when declarations of this kind are not its business.
bool declare_object(vqAppletDraft& applet, const std::string& kind, vqArguments& arguments);
bool declare_link(vqAppletDraft& applet, const std::string& kind, vqArguments& arguments);
bool declare_settings(vqAppletDraft& applet, const std::string& kind, vqArguments& arguments);

} // namespace mkapplet
