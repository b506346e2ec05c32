/*
 * Binds the system library to the script machine and releases what its commands leave behind.
 * Opening it registers two constant tables, one pairing script names with command functions and
 * one pairing names with numbers, and hands the machine its error query. The commands themselves
 * are defined apart from the tables and share no state here. Cleaning up ends the script's timers
 * and its catalog.
 */
#include "libs/system/system_library.h"

#include "libs/data_type.h"
#include "libs/system/commands.h"
#include "platform/catalog.h"
#include "platform/clipboard.h"
#include "platform/requesters.h"
#include "runtime/library.h"
#include "vm/embedder.h"

namespace {

// The names are what scripts call, and some are also looked up by our own code: cmd_pairs and
// cmd_ipairs fetch the globals "nextitem" and "ipairs" at run time, so renaming NextItem or IPairs
// would break the loops they start. Several names may share a function, as the three Debug names
// of cmd_debug_print do.
constexpr vqLibReg COMMANDS[] = {
    {"Wait", cmd_wait},
    {"OpenCatalog", cmd_open_catalog},
    {"CloseCatalog", cmd_close_catalog},
    {"GetCatalogString", cmd_get_catalog_string},
    {"GetDate", cmd_get_date},
    {"GetTime", cmd_get_time},
    {"GetWeekday", cmd_get_weekday},
    {"GetDateNum", cmd_get_date_num},
    {"GetTimer", cmd_get_timer},
    {"PauseTimer", cmd_pause_timer},
    {"ResumeTimer", cmd_resume_timer},
    {"StartTimer", cmd_start_timer},
    {"StopTimer", cmd_stop_timer},
    {"SystemRequest", cmd_system_request},
    {"GetMemoryInfo", cmd_get_memory_info},
    {"End", cmd_end},
    {"GetErrorName", cmd_get_error_name},
    {"Sort", cmd_sort},
    {"DebugStr", cmd_debug_print},
    {"DebugVal", cmd_debug_print},
    {"DebugPrint", cmd_debug_print},
    {"ExitOnError", cmd_exit_on_error},
    {"GetLastError", cmd_get_last_error},
    {"DebugOutput", cmd_debug_output},
    {"GetType", cmd_get_type},
    {"IIf", cmd_iif},
    {"InsertItem", cmd_insert_item},
    {"RemoveItem", cmd_remove_item},
    {"ListItems", cmd_list_items},
    {"StringRequest", cmd_string_request},
    {"Unpack", cmd_unpack},
    {"SetMetaTable", cmd_set_meta_table},
    {"GetMetaTable", cmd_get_meta_table},
    {"RawEqual", cmd_raw_equal},
    {"RawGet", cmd_raw_get},
    {"RawSet", cmd_raw_set},
    {"GCInfo", cmd_gc_info},
    {"CollectGarbage", cmd_collect_garbage},
    {"Error", cmd_error},
    {"WaitTimer", cmd_wait_timer},
    {"FileRequest", cmd_file_request},
    {"PathRequest", cmd_path_request},
    {"IPairs", cmd_ipairs},
    {"Pairs", cmd_pairs},
    {"NextItem", cmd_next_item},
    {"GetVersion", cmd_get_version},
    {"GetCommandLine", cmd_get_command_line},
    {"GetProgramInfo", cmd_get_program_info},
    {"ResetTimer", cmd_reset_timer},
    {"GetConstant", cmd_get_constant},
    {"SetClipboard", cmd_set_clipboard},
    {"GetClipboard", cmd_get_clipboard},
    {"PeekClipboard", cmd_peek_clipboard},
    {"ClearClipboard", cmd_clear_clipboard},
    {"CompareDates", cmd_compare_dates},
    {"OpenURL", cmd_open_url},
    {"GetSystemInfo", cmd_get_system_info},
    {"GetIconProperties", cmd_get_icon_properties},
    {"SetIconProperties", cmd_set_icon_properties},
    {"SetWBIcon", cmd_set_wb_icon},
};

// Several names may stand for one value, as WORD and SHORT do. GetType answers DATA_NUMBER for any
// number of the machine, so the narrower number types here are not among its results. The REQ_
// values are the modes that FileRequest accepts, and PathRequest takes all of them but
// REQ_MULTISELECT.
constexpr vqConstantDef CONSTANTS[] = {
    {"SECONDS", UNIT_SECONDS},
    {"MILLISECONDS", UNIT_MILLISECONDS},
    {"TICKS", UNIT_TICKS},
    {"DATEYEAR", DATEYEAR},
    {"DATEMONTH", DATEMONTH},
    {"DATEDAY", DATEDAY},
    {"DATETIME", DATETIME},
    {"CHIPMEMORY", CHIPMEMORY},
    {"FASTMEMORY", FASTMEMORY},
    {"NIL", DATA_NIL},
    {"STRING", DATA_STRING},
    {"LONG", DATA_INTEGER},
    {"FLOAT", DATA_INTEGER},
    {"INTEGER", DATA_INTEGER},
    {"NUMBER", DATA_NUMBER},
    {"FUNCTION", DATA_FUNCTION},
    {"TABLE", DATA_TABLE},
    {"USERDATA", DATA_USERDATA},
    {"LIGHTUSERDATA", DATA_LIGHT_USERDATA},
    {"THREAD", DATA_THREAD},
    {"BYTE", DATA_BYTE},
    {"SHORT", DATA_SHORT},
    {"WORD", DATA_SHORT},
    {"REQ_NORMAL", REQ_NORMAL},
    {"REQ_MULTISELECT", REQ_MULTISELECT},
    {"REQ_SAVEMODE", REQ_SAVEMODE},
    {"PRGTYPE_SCRIPT", PRGTYPE_SCRIPT},
    {"PRGTYPE_APPLET", PRGTYPE_APPLET},
    {"PRGTYPE_PROGRAM", PRGTYPE_PROGRAM},
    {"REQICON_NONE", 0},
    {"REQICON_INFORMATION", 1},
    {"REQICON_ERROR", 2},
    {"REQICON_WARNING", 3},
    {"REQICON_QUESTION", 4},
    {"CLIPBOARD_EMPTY", CLIPBOARD_EMPTY},
    {"CLIPBOARD_TEXT", CLIPBOARD_TEXT},
    {"CLIPBOARD_IMAGE", CLIPBOARD_IMAGE},
    {"CLIPBOARD_SOUND", CLIPBOARD_SOUND},
    {"CLIPBOARD_UNKNOWN", CLIPBOARD_UNKNOWN},
    {"AMIGAICON_DISK", AMIGAICON_DISK},
    {"AMIGAICON_DRAWER", AMIGAICON_DRAWER},
    {"AMIGAICON_TOOL", AMIGAICON_TOOL},
    {"AMIGAICON_PROJECT", AMIGAICON_PROJECT},
    {"HKEY_CLASSES_ROOT", 0},
    {"HKEY_CURRENT_CONFIG", 1},
    {"HKEY_LOCAL_MACHINE", 2},
    {"HKEY_USERS", 3},
    {"HKEY_CURRENT_USER", 4},
};

} // namespace

// Needs a live machine state, because registration works on `L`.
void system_library_open(vqState* L) {
    rt_register_library(L, "system", COMMANDS, CONSTANTS);
    // The machine's own query and the script's GetLastError run the same function, so a change to
    // cmd_get_last_error affects both.
    vm_embedder.get_last_error = cmd_get_last_error;
}

// Takes no machine state: the timers live in a list of their own in timers.cpp, not on the
// script's stack.
void sys_free_all() {
    // Empties the whole list, paused timers included; an old id then fails with
    // ERR_TIMER_NOT_FOUND.
    sys_free_timers();
    plat_close_script_catalog();
}
