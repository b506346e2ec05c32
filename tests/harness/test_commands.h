// Commands that only the test player has. A file here adds its own by defining one object:
//
//     const vqTestCommands commands = {{"PressKey", cmd_press_key}};
#pragma once

#include <initializer_list>

#include "vm/vm.h"

struct vqTestCommands {
    vqTestCommands(std::initializer_list<vqLibReg> commands);
};
