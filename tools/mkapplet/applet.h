// Putting an applet together, packing it, and appending it to a player.
#pragma once

#include "sources.h"
#include "syntax.h"

namespace mkapplet {

vqBytes build_applet(const vqProgramSyntax& program, const vqSources& sources, std::endian order);

vqBytes pack_applet(vqByteView applet);

// The player's file with the applet behind it and its stamp pointing there.
vqBytes link_applet(vqBytes player, vqByteView applet);

} // namespace mkapplet
