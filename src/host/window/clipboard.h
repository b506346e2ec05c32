// The desktop's clipboard. Text goes through SDL, everything else through xclip or wl-clipboard.
//
// Contents are named by their media type, and text is UTF-8. All of this needs host_has_desktop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"

constexpr std::string_view TEXT_MEDIA_TYPE = "text/plain;charset=utf-8";

// The types on offer; none when it is empty. Text, under any of its names, is TEXT_MEDIA_TYPE, and
// a text of no characters may count as empty.
std::vector<std::string> host_clipboard_types();

// Nothing when its owner does not deliver.
std::optional<vqBytes> host_clipboard_read(std::string_view type);

// False when there is no way to offer this. The clipboard is then emptied instead.
bool host_clipboard_write(std::string_view type, vqByteView bytes);

// Calls `on_change` from inside a wait whenever another program takes the clipboard, where that
// does not arrive as a vqHostEvent.
void host_clipboard_watch(std::function<void()> on_change);
