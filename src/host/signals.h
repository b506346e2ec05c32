// What other processes tell the player by signal. Each signal also ends the current wait.
#pragma once

// Also turns a broken pipe and an exceeded file size limit into failed writes.
void host_install_signal_handlers();

// Gives those signals their default actions again, and takes a break that came meanwhile.
void host_restore_default_signals();

void host_wake_when_children_end();

// SIGINT or SIGTERM has arrived, or host_request_break was called. Stays true.
bool host_break_requested();

// Stops the player as the break signal does.
void host_request_break();

enum class vqVisibilityRequest { None, Hide, Show };

// The latest SIGUSR1 (hide) or SIGUSR2 (show) since the last call.
vqVisibilityRequest host_take_visibility_request();
