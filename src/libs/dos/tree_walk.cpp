/*
 * Turns a name into a selection, puts each step to a script function, and walks a directory entry
 * by entry. ask() and report() both go through call(), which builds the message table, runs the
 * function in a protected call and then polls for a break. The walk polls as well, before each
 * entry. A break or an abort answer travels up as ERR_USER_ABORT through VQ_TRY.
 */
#include "libs/dos/tree_walk.h"

#include "base/scope.h"
#include "platform/waits.h"

namespace {

constexpr int32_t QUESTION_ABORT = -1;
constexpr int32_t QUESTION_SKIP = 0;
constexpr int32_t REPORT_ABORT = 1;

} // namespace

vqTreeSelection vqTreeSelection::of(std::string_view name) {
    vqPattern pattern(dos_file_part(name));
    if (!pattern.has_wildcards() || dos_exists(name, vqLinks::Keep))
        return {name};
    return {dos_path_part(name), std::move(pattern)};
}

vqTreeCallback::vqTreeCallback(vqState* state, int index)
    : L(state), index_(index), argument_count_(vm_get_top(state)) {
    if (*this)
        vm_check_function(L, index);
}

vqResult<int32_t> vqTreeCallback::call(int32_t action, Answer wanted, const Fields& fields) const {
    vm_push_value(L, index_);
    vm_new_table(L);
    rt_table_set_int(L, "action", action);
    fields();
    // With the function at 3 and four arguments, 4 > 3 holds and argument 4 goes along as user
    // data.
    if (argument_count_ > index_) {
        vm_push_value(L, index_ + 1);
        vm_set_field(L, -2, "userdata");
    }
    {
        const vqCallbackScope scope;
        VQ_TRY(vm_pcall(L, 1, 1));
    }
    const vqResult<double> answer = vm_get_number_code(L, -1);
    vm_set_top(L, argument_count_);
    if (plat_pump_if_due())
        return ERR_USER_ABORT;
    if (!answer && wanted == Answer::Number)
        return answer.error();
    // If the answer can't be read as a number it counts as 0 here, which ask() takes as a skip.
    return answer ? to_int32(*answer) : 0;
}

vqResult<bool> vqTreeCallback::ask(int32_t action, bool unasked, const Fields& fields) const {
    if (!*this)
        return unasked;
    const int32_t answer = VQ_TRY(call(action, Answer::Anything, fields));
    if (answer == QUESTION_ABORT)
        return ERR_USER_ABORT;
    return answer != QUESTION_SKIP;
}

vqError vqTreeCallback::report(int32_t action, Answer wanted, const Fields& fields) const {
    const bool aborted =
        *this ? VQ_TRY(call(action, wanted, fields)) == REPORT_ABORT : plat_pump_if_due();
    return aborted ? ERR_USER_ABORT : VQ_OK;
}

vqError dos_walk_directory(const std::string& path, const vqTreeSelection& selection, vqLinks links,
                           const std::function<vqError(const vqDirectoryEntry&)>& visit) {
    vqDirectoryScan scan = VQ_TRY(dos_examine_host_path(path));
    const std::optional<std::string> previous = host_current_directory();
    host_change_directory(path);
    // The guard restores the directory on every way out, early returns from a break or from
    // `visit` included.
    const vqScopeExit go_back([&] { host_change_directory(previous.value_or("")); });
    while (const std::optional<vqDirectoryEntry> entry = VQ_TRY(dos_scan_dir(scan, links))) {
        if (plat_pump_if_due())
            return ERR_USER_ABORT;
        if (selection.includes(entry->name))
            VQ_TRY(visit(*entry));
    }
    return VQ_OK;
}
