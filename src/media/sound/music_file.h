// Music is a Protracker module, held in memory, or a sound file that stays open and is streamed.
#pragma once

#include <variant>

#include "media/protracker/module.h"
#include "media/sound/sound_object.h"

using vqMusicSource = std::variant<vqSoundObject, vqModule>;

vqResult<vqMusicSource> snd_open_music(std::string_view name);

// Nothing when the file is not music, or cannot be read.
std::optional<std::string_view> snd_format_name(std::string_view name);

std::string_view snd_music_format_name(const vqMusicSource& source);
vqSoundFormat snd_music_format(const vqMusicSource& source);
