/*
 * Hands the process over to app_main, and places app_catch_signals in .preinit_array so that it
 * runs before the constructors of static objects.
 */
#include "app/app.h"

[[gnu::used, gnu::section(".preinit_array")]] static auto* catch_signals = app_catch_signals;

int main(int argc, char** argv) { return app_main(argc, argv); }
