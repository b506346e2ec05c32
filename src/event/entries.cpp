/*
 * Matches queued clicks and keys, and the pointer's place, against a list of rectangles and keys,
 * and prepares a jump to the script label named after the entry that fits. The commands edit the
 * list; the dispatcher asks for matches at two points of its cycle, first for the queue before it
 * hands events to handlers, later for the pointer once the queue is drained. A true answer ends
 * its step with a label jump. Everything lives in one static record, which also remembers the
 * entry under the pointer for WhileMouseOn and the last key for WhileKeyDown.
 */
#include "event/entries.h"

#include <set>

#include "display/display.h"
#include "event/commands.h"
#include "event/input.h"
#include "event/keys.h"
#include "runtime/command.h"

namespace {

// Both are inside.
struct Corners {
    // In the script's coordinates. The corners are kept as given, so a first x of 50 with a last x
    // of 10 contains no point, while two equal corners contain exactly one.
    vqPoint first;
    vqPoint last;

    bool contain(vqPoint point) const {
        return point.x >= first.x && point.x <= last.x && point.y >= first.y && point.y <= last.y;
    }
};

struct vqEventEntry {
    vqEntryKind kind;
    int32_t id;
    Corners corners;
    std::string key;
    bool enabled = true;
};

using EntryPtr = std::shared_ptr<vqEventEntry>;

// The list owns the entries, and mouse_on only watches one. Removing that entry therefore expires
// the pointer and ends WhileMouseOn, with nothing left dangling.
struct Entries {
    std::vector<EntryPtr> list;
    std::set<int32_t> switched_on; // of ONBUTTONCLICKALL to ONKEYDOWNALL
    std::weak_ptr<vqEventEntry> mouse_on;
    // The number of the entry behind a shared label; a jump to an entry's own label leaves it as
    // it was.
    int32_t event_code = 0;
    int32_t last_key = 0;
};

Entries entries;

constexpr vqEntryKind BUTTON_KINDS[] = {ONBUTTONOVER, ONBUTTONCLICK, ONBUTTONRIGHTCLICK};

struct LabelRule {
    vqEntryKind kind;
    std::string_view stem;
    vqEntryKind all_switch; // when on, every entry of the kind shares the label ending in ALL
};

constexpr LabelRule LABEL_RULES[] = {
    {ONBUTTONOVER, "ONBUTTONOVER", ONBUTTONOVERALL},
    {ONBUTTONCLICK, "ONBUTTONCLICK", ONBUTTONCLICKALL},
    {ONBUTTONRIGHTCLICK, "ONBUTTONRIGHTCLICK", ONBUTTONRIGHTCLICKALL},
    {ONKEYDOWN, "ONKEYDOWN", ONKEYDOWNALL},
};

// False when the script lacks the label.
bool prepare_jump(vqState* L, const vqEventEntry& entry) {
    // The result is used unchecked, so each kind that can stand in the list needs a row in
    // LABEL_RULES.
    const LabelRule& rule = *std::ranges::find(LABEL_RULES, entry.kind, &LabelRule::kind);
    const bool shared = entries.switched_on.contains(rule.all_switch);
    if (shared)
        entries.event_code = entry.id;
    // Entry 3 of ONBUTTONCLICK goes to ONBUTTONCLICK3. With ONBUTTONCLICKALL switched on it goes
    // to ONBUTTONCLICKALL instead, and GetEventCode then gives 3.
    const std::optional<int32_t> label =
        vm_find_label(L, std::string(rule.stem) + (shared ? "ALL" : std::to_string(entry.id)));
    if (label)
        vm_set_label_target(L, *label);
    return label.has_value();
}

// Releases never fire an entry, nor do events without an owner.
bool fires(const vqEventEntry& entry, const vqEvent& event) {
    if (!entry.enabled || !event.owner || !event.pressed)
        return false;
    if (event.type == vqEventType::Key)
        return entry.kind == ONKEYDOWN && text_equal_nocase(entry.key, event_key_name(event.key));
    // Events hold window positions and entries hold script coordinates, so the scale must come off
    // first: at a scale of 2, a click at x 200 is tested as 100.
    return ((event.type == vqEventType::LeftButton && entry.kind == ONBUTTONCLICK) ||
            (event.type == vqEventType::RightButton && entry.kind == ONBUTTONRIGHTCLICK)) &&
           entry.corners.contain(event_unscale(*current_output.display, event.position));
}

// The first of several that share a kind and a number.
EntryPtr find_entry(int32_t kind, int32_t id) {
    for (const EntryPtr& entry : entries.list)
        if (entry->kind == kind && entry->id == id)
            return entry;
    return nullptr;
}

void event_entry_add(vqEventEntry entry) {
    entries.list.push_back(std::make_shared<vqEventEntry>(std::move(entry)));
}

std::pair<int32_t, Corners> button_args(vqState* L) {
    rt_check_arg_count(L, 5, 5);
    return {rt_get_int_arg(L, 1), {rt_get_point_args(L, 2), rt_get_point_args(L, 4)}};
}

std::pair<int32_t, std::string> key_args(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    return {rt_get_int_arg(L, 1), std::string(text_until_nul(vm_check_string(L, 2)))};
}

// Entries are tried before the ALL kinds, which no entry can have. What matches nothing falls
// through to an erase that finds nothing, so an unknown kind or number is ignored without an
// error. The number must be given even for CLOSEWINDOW and the ALL kinds, where it has no effect.
int switch_event(vqState* L, bool on) {
    rt_check_arg_count(L, 2, 2);
    const int32_t kind = rt_get_int_arg(L, 1);
    const int32_t id = rt_get_int_arg(L, 2);
    if (kind == CLOSEWINDOW)
        current_output.display->input.close_handled = on;
    else if (const EntryPtr entry = find_entry(kind, id))
        entry->enabled = on;
    else if (on && kind >= ONBUTTONCLICKALL && kind <= ONKEYDOWNALL)
        entries.switched_on.insert(kind);
    else
        entries.switched_on.erase(kind);
    return 0;
}

} // namespace

// Just the first entry that fits an event is tried. If its label is missing, the search moves on
// to the next event and the queue stays whole for the handlers.
bool event_entries_serve_queue(vqState* L) {
    size_t scanned = 0;
    for (const vqEvent& event : event_queue_events()) {
        ++scanned;
        const auto fired = std::ranges::find_if(
            entries.list, [&](const EntryPtr& entry) { return fires(*entry, event); });
        if (fired == entries.list.end())
            continue;
        // Noted even when the label turns out to be missing.
        if (event.type == vqEventType::Key)
            entries.last_key = event.key;
        if (prepare_jump(L, **fired)) {
            // The count includes events that fitted nothing: when the third one jumps, three leave
            // the queue.
            event_queue_consume(scanned);
            return true;
        }
    }
    return false;
}

bool event_entries_serve_pointer(vqState* L) {
    // A display that is not open reports the pointer at 0, 0, which would set off an entry that
    // covers the origin.
    if (entries.list.empty() || !current_output.display->is_open())
        return false;
    const vqPoint pointer = event_pointer(*current_output.display);
    for (const EntryPtr& entry : entries.list) {
        if (entry->kind != ONBUTTONOVER || !entry->enabled || !entry->corners.contain(pointer))
            continue;
        // Set before the label is looked up, so an entry without a label can still hold
        // WhileMouseOn.
        entries.mouse_on = entry;
        if (prepare_jump(L, *entry))
            return true;
    }
    return false;
}

// Tests the position afresh, as mouse_on is not cleared when the pointer leaves. A disabled entry
// still counts.
bool event_entries_mouse_is_on() {
    const EntryPtr entry = entries.mouse_on.lock();
    return entry && entry->corners.contain(event_pointer(*current_output.display));
}

int32_t event_entries_last_key() { return entries.last_key; }

void event_entries_free() { entries = {}; }

// CreateButton(id, x1, y1, x2, y2)
int cmd_create_button(vqState* L) {
    const auto [id, corners] = button_args(L);
    // Three entries share the number, so EnableEvent and DisableEvent can switch each kind
    // separately.
    for (const vqEntryKind kind : BUTTON_KINDS)
        event_entry_add({kind, id, corners});
    return 0;
}

// ModifyButton(id, x1, y1, x2, y2)
int cmd_modify_button(vqState* L) {
    const auto [id, corners] = button_args(L);
    // Changes the entry in place, so a WhileMouseOn that is running tests the new corners at once.
    for (const vqEntryKind kind : BUTTON_KINDS)
        if (const EntryPtr entry = find_entry(kind, id))
            entry->corners = corners;
    return 0;
}

// RemoveButton(id)
int cmd_remove_button(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t id = rt_get_int_arg(L, 1);
    // A number that was created twice needs two removals, as one takes the first entry of each
    // kind. When none is found, the null pointer equals nothing in the list.
    for (const vqEntryKind kind : BUTTON_KINDS)
        std::erase(entries.list, find_entry(kind, id));
    return 0;
}

// CreateKeyDown(id, key)
int cmd_create_key_down(vqState* L) {
    const auto [id, key] = key_args(L);
    // The name is not checked here. It is compared, without regard to case, when a key arrives, so
    // a name that no key has never fires.
    event_entry_add({.kind = ONKEYDOWN, .id = id, .key = key});
    return 0;
}

// ModifyKeyDown(id, key)
int cmd_modify_key_down(vqState* L) {
    const auto [id, key] = key_args(L);
    if (const EntryPtr entry = find_entry(ONKEYDOWN, id))
        entry->key = key;
    return 0;
}

// RemoveKeyDown(id)
int cmd_remove_key_down(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    std::erase(entries.list, find_entry(ONKEYDOWN, rt_get_int_arg(L, 1)));
    return 0;
}

// EnableEvent(kind, id)
int cmd_enable_event(vqState* L) { return switch_event(L, true); }

// DisableEvent(kind, id)
int cmd_disable_event(vqState* L) { return switch_event(L, false); }

// ClearEvents()
int cmd_clear_events(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    // The ALL switches, the event code and the last key survive this; event_entries_free resets
    // them too.
    entries.list.clear();
    return 0;
}

// GetEventCode()
int cmd_get_event_code(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, entries.event_code);
}

// BreakWhileMouseOn()
int cmd_break_while_mouse_on(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    // WhileMouseOn ends at its next test. A later hit by the pointer sets it again.
    entries.mouse_on.reset();
    return 0;
}
