// Dialogs, shown by zenity in a process of its own.
//
// This file knows zenity's language: the words that ask for a dialog, and what its output means.
// Starting the process and waiting for it is left to the caller. Texts are Latin-1 and are shown as
// they are, whatever zenity would make of their dashes, backslashes, underscores and tags.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/process.h"

// False when the process ended in some other way than by the user's answering or closing it.
bool host_dialog_was_shown(const vqProcessResult& result);

struct vqChoiceDialog {
    std::string_view title;
    std::string_view body;
    std::span<const std::string> buttons; // at least one

    vqProcessOptions command() const;
    size_t answer(const vqProcessResult& result) const; // closing it chooses the last button
};

struct vqTextDialog {
    std::string_view title;
    std::string_view body;
    std::string_view ok_label;
    std::string_view cancel_label;
    std::string preset;
    bool hidden = false; // the preset then never leaves this process

    vqProcessOptions command() const;
    std::optional<std::string> answer(const vqProcessResult& result) const; // nothing: cancelled
};

struct vqFileDialog {
    std::string_view title;
    std::string directory; // an absolute host path
    std::string file;
    std::string pattern; // a vqPattern's text; empty for all files
    bool directories_only = false;
    bool several = false;
    bool saving = false;

    vqProcessOptions command() const;
    std::vector<std::string> answer(const vqProcessResult& result) const; // absolute host paths
};
