// A fresh machine and fresh runtime state for each test.
#pragma once

#include <gtest/gtest.h>

#include "runtime/applet_config.h"
#include "runtime/command.h"
#include "runtime/error_policy.h"
#include "vm/embedder.h"

class MachineTest : public testing::Test {
protected:
    MachineTest() {
        rt_settings = {};
        rt_get_applet() = {};
        rt_error_site = {};
        rt_quit_flag = false;
        vm_error_line = VM_NO_LINE;
    }
    ~MachineTest() override { vm_close(L); }

    // The code that `step` raises.
    vqError raised(const std::function<void()>& step) { return vm_run_protected(L, step); }

    vqState* L = vm_open();
};
