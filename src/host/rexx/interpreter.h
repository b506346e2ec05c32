// The ARexx host "REXX": the Regina interpreter, run by a second copy of the player.
//
// A REXX program may loop, crash or talk to the player that started it, so each has a process of
// its own. That process gets the program and gives its reply as a port would, and its commands for
// an address that Regina does not know go to the port of that name.
#pragma once

#include <memory>

#include "host/process.h"
#include "host/rexx/connection.h"

bool host_rexx_installed();

struct vqRexxProgram {
    std::string name;
    std::string arguments;
    std::string source;
};

struct vqRexxRun {
    vqProcess process;
    std::unique_ptr<vqLineConnection> connection; // its line is the reply
};

// Nothing when the process cannot be started.
std::optional<vqRexxRun> host_rexx_start(const vqRexxProgram& program);

// Whether this process is such a copy, and what it then does in place of playing an applet.
bool host_is_rexx_process();
int host_rexx_main();
