// The system library's handlers, and the constants that they share with its table.
#pragma once

#include <cstdint>

// The handlers take the state by pointer only, so this declaration is enough here.
struct vqState;

// timers.cpp
enum vqTimeUnit : int32_t { UNIT_SECONDS, UNIT_MILLISECONDS, UNIT_TICKS };
int cmd_wait(vqState* L);
int cmd_start_timer(vqState* L);
int cmd_stop_timer(vqState* L);
int cmd_pause_timer(vqState* L);
int cmd_resume_timer(vqState* L);
int cmd_reset_timer(vqState* L);
int cmd_get_timer(vqState* L);
int cmd_wait_timer(vqState* L);
void sys_free_timers();

// dates.cpp
enum vqDatePart : int32_t { DATEYEAR, DATEMONTH, DATEDAY, DATETIME };
int cmd_get_date(vqState* L);
int cmd_get_time(vqState* L);
int cmd_get_weekday(vqState* L);
int cmd_get_date_num(vqState* L);
// Both texts must have the exact length of the chosen form, or the result is an error instead of
// 0.
int cmd_compare_dates(vqState* L);

// lists.cpp
int cmd_insert_item(vqState* L);
// A position that is negative or past the end means the last item. An empty list gives no result
// at all.
int cmd_remove_item(vqState* L);
int cmd_list_items(vqState* L);
// Refuses a list of more than VM_MAX_RESULTS items before it pushes any.
int cmd_unpack(vqState* L);
// Without a function, the sort stops before the first empty string and compares texts without
// regard to case. With a function, the whole list is sorted.
int cmd_sort(vqState* L);

// values.cpp
int cmd_pairs(vqState* L);
int cmd_ipairs(vqState* L);
int cmd_next_item(vqState* L);
int cmd_raw_get(vqState* L);
int cmd_raw_set(vqState* L);
int cmd_raw_equal(vqState* L);
int cmd_get_meta_table(vqState* L);
int cmd_set_meta_table(vqState* L);
int cmd_iif(vqState* L);
int cmd_get_type(vqState* L);
int cmd_get_constant(vqState* L);
int cmd_collect_garbage(vqState* L);
int cmd_gc_info(vqState* L);

// program.cpp
enum vqMemoryKind : int32_t { CHIPMEMORY, FASTMEMORY };
// GetProgramInfo gives one of these first. After PRGTYPE_PROGRAM no script path follows, so
// scripts must look at the type before they read the other results.
enum vqProgramType : int32_t { PRGTYPE_SCRIPT, PRGTYPE_APPLET, PRGTYPE_PROGRAM };
int cmd_end(vqState* L);
int cmd_get_version(vqState* L);
int cmd_get_system_info(vqState* L);
int cmd_get_program_info(vqState* L);
int cmd_get_command_line(vqState* L);
int cmd_get_memory_info(vqState* L);
int cmd_error(vqState* L);
int cmd_get_last_error(vqState* L);
int cmd_get_error_name(vqState* L);
int cmd_exit_on_error(vqState* L);
int cmd_debug_output(vqState* L);
int cmd_debug_print(vqState* L);
int cmd_open_catalog(vqState* L);
int cmd_get_catalog_string(vqState* L);
int cmd_close_catalog(vqState* L);
int cmd_open_url(vqState* L);

// requesters.cpp
int cmd_file_request(vqState* L);
int cmd_path_request(vqState* L);
int cmd_string_request(vqState* L);
int cmd_system_request(vqState* L);

// clipboard.cpp
int cmd_clear_clipboard(vqState* L);
int cmd_peek_clipboard(vqState* L);
int cmd_get_clipboard(vqState* L);
int cmd_set_clipboard(vqState* L);

// icons.cpp
enum vqIconType : int32_t {
    // Starts at 1, which makes a project 4. Icons store these numbers as their type, so the order
    // must stay.
    AMIGAICON_DISK = 1,
    AMIGAICON_DRAWER,
    AMIGAICON_TOOL,
    AMIGAICON_PROJECT
};
int cmd_set_wb_icon(vqState* L);
int cmd_get_icon_properties(vqState* L);
int cmd_set_icon_properties(vqState* L);
