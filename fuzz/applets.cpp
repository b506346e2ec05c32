// Damaged applets: each is read, its program loaded and verified, and what loads is run for a
// bounded while with no libraries, so that every instruction can meet every kind of value. A fault
// shows as a crash or a sanitizer's report, never as a failed load.
//
//   fuzz_applets ROUNDS APPLET...
//
// runs ROUNDS damaged copies of each applet, always the same ones. A fuzzer that calls
// LLVMFuzzerTestOneInput can take the place of main.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

#include "app/applet_loader.h"
#include "host/paths.h"
#include "input_file.h"
#include "platform/temporary.h"
#include "runtime/applet_config.h"
#include "vm/embedder.h"
#include "vm/vm.h"

namespace {

// Loops end at their next backward jump or call once this many have passed.
constexpr int PUMPS_PER_RUN = 20000;

int pumps_left = 0;
int programs_run = 0;

void pump(vqState*) {
    vm_pump_due = true;
    rt_quit_flag = --pumps_left <= 0;
}

void run_program(vqByteView chunk) {
    vqState* L = vm_open();
    if (vm_load(L, chunk) == VQ_OK) {
        ++programs_run;
        pumps_left = PUMPS_PER_RUN;
        rt_quit_flag = false;
        vm_pump_due = true;
        std::ignore = vm_pcall(L, 0, 0); // whatever it raises
    }
    vm_close(L);
    rt_quit_flag = false;
}

void run_applet(const uint8_t* data, size_t size) {
    vqOptions options{.script_path = fuzz_write_file(data, size, "applet.vqa").name};
    rt_get_applet() = {};
    if (const auto program = app_load_script(options, rt_get_applet()))
        run_program(program->chunk);
    app_delete_inflated_applet();
    plat_remove_temp_directory(); // where a packed applet was inflated
}

// Overwrites, flips or cuts a few bytes.
vqBytes damaged(vqBytes bytes, std::mt19937& random) {
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int change = 0; change < changes && !bytes.empty(); ++change) {
        const size_t at = random() % bytes.size();
        switch (random() % 5) {
        case 0:
            bytes.resize(at);
            break;
        case 1:
            bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        default:
            bytes[at] = static_cast<uint8_t>(random());
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vm_embedder.pump = pump;
    run_applet(data, size);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: fuzz_applets ROUNDS APPLET...\n", stderr);
        return 2;
    }
    // All of them first, since loading an applet changes the current directory.
    std::vector<vqBytes> applets;
    for (int i = 2; i < argc; ++i) {
        auto applet = file_read_all(host_name_of_argument(argv[i]));
        if (!applet) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        applets.push_back(std::move(*applet));
    }
    const int rounds = std::atoi(argv[1]);
    std::mt19937 random(1);
    for (const vqBytes& applet : applets) {
        for (int round = 0; round < rounds; ++round) {
            const vqBytes input = damaged(applet, random);
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
    }
    std::printf("%zu damaged applets, %d of them with a program that ran, no fault\n",
                rounds * applets.size(), programs_run);
    return 0;
}
