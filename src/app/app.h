// The whole life of the player: options, libraries, applet, declarations, first display, main
// chunk, and down again. Every path ends in one shut-down, which reports the error, if any, after
// everything is freed.
#pragma once

struct vqState;

constexpr int EXIT_STATUS_ERROR = 20;

// Returns the exit status: EXIT_STATUS_ERROR when an error was reported, else 0. A program that
// embeds the player registers commands of its own in `open_more`.
int app_main(int argc, char** argv, void (*open_more)(vqState* L) = nullptr);

// Catches the signals that end the player before anything else of the process runs, libraries
// included, so that a break at once ends it in order too. A program that calls app_main names it
// in its .preinit_array.
void app_catch_signals(int argc, char** argv, char** environment);
