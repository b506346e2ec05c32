/*
 * Runs a REXX program in a process of its own and brings back its reply. The player's side,
 * host_rexx_start, starts its own executable with a marker in the environment and one end of a
 * socket pair as standard input, then sends the program as a message line. The new process knows
 * itself by the marker, and host_rexx_main reads the line, interprets the program and answers on
 * the same socket. Meanwhile on_command carries the program's commands to ports and waits for each
 * reply.
 */
#include "host/rexx/interpreter.h"

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/text.h"
#include "host/rexx/port.h"
#include "host/signals.h"
#include "host/system.h"

#define INCL_REXXSAA
#include <rexxsaa.h>

namespace {

constexpr const char* ROLE_VARIABLE = "VELQUORIN_REXX_PROCESS";
constexpr int32_t CODE_NO_SUCH_ADDRESS = -3;

// Loaded on first use, since it is optional.
struct Regina {
    // Members are initialised in the order of their declaration, so the library has to come before
    // the functions looked up in it.
    void* library = dlopen("libregina.so.3", RTLD_LAZY | RTLD_GLOBAL);

    template <typename Function>
    Function* find(const char* name) const {
        return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
    }

    decltype(&RexxStart) start = find<decltype(RexxStart)>("RexxStart");
    decltype(&RexxRegisterExitExe) register_exit =
        find<decltype(RexxRegisterExitExe)>("RexxRegisterExitExe");
    decltype(&RexxVariablePool) variable_pool =
        find<decltype(RexxVariablePool)>("RexxVariablePool");
};

const Regina& regina() {
    static const Regina instance;
    return instance;
}

// The result points into `text`, which must outlive it and stay unchanged in size.
RXSTRING rexx_string(std::string& text) { return {text.size(), text.data()}; }

std::string string_of(const RXSTRING& text) {
    return text.strptr ? std::string(text.strptr, text.strlength) : "";
}

// RESULT holds the text of a success, and has no value after a failure.
void set_result_variable(vqRexxReply reply) {
    std::string name = "RESULT";
    SHVBLOCK request{};
    request.shvname = rexx_string(name);
    request.shvvalue = rexx_string(reply.result);
    request.shvcode = reply.code == 0 ? RXSHV_SYSET : RXSHV_SYDRO;
    regina().variable_pool(&request);
}

// Blocks the program until the port answers. A connection that ends without a line comes out of
// rexx_parse_reply as REXX_CODE_FATAL.
vqRexxReply ask_port(std::string_view name, std::string command) {
    const auto connection = host_port_send(name, {.text = std::move(command)});
    if (!connection)
        return {CODE_NO_SUCH_ADDRESS};
    connection->block_until_ended();
    return rexx_parse_reply(connection->line());
}

LONG on_command(LONG, LONG, PEXIT block) {
    auto& call = *reinterpret_cast<RXCMDHST_PARM*>(block);
    const std::string_view address = text_of({call.rxcmd_address, call.rxcmd_addressl});
    const vqRexxReply reply = ask_port(address, string_of(call.rxcmd_command));
    set_result_variable(reply);
    // The sign chooses the condition: CODE_NO_SUCH_ADDRESS, -3, is a failure, a port's 10 is an
    // error, and 0 clears both flags.
    call.rxcmd_flags.rxfcfail = reply.code < 0;
    call.rxcmd_flags.rxfcerr = reply.code > 0;
    // copy returns the number of characters written, which is the length wanted here: code 10
    // stores "10" and gives 2. No NUL is added.
    call.rxcmd_retc.strlength =
        std::to_string(reply.code).copy(call.rxcmd_retc.strptr, RXAUTOBUFLEN);
    return RXEXIT_HANDLED;
}

// Takes the program by value because the RXSTRINGs below point into its strings, and the source
// gets a line added.
vqRexxReply interpret(vqRexxProgram program) {
    char exit_name[] = "PORTS";
    regina().register_exit(exit_name, on_command, nullptr);
    RXSYSEXIT exits[] = {{exit_name, RXCMD}, {nullptr, RXENDLST}};

    program.source += "\nexit\n"; // Regina crashes on a program without a clause
    // The second entry is left empty, which tells RexxStart that there is no tokenised form and
    // that it must work from the source.
    RXSTRING source_and_tokens[] = {rexx_string(program.source), {}};
    RXSTRING arguments = rexx_string(program.arguments);
    RXSTRING result{};
    SHORT numeric_result = 0;
    const auto failure = static_cast<int32_t>(
        regina().start(program.arguments.empty() ? 0 : 1, &arguments, program.name.c_str(),
                       source_and_tokens, "REXX", RXCOMMAND, exits, &numeric_result, &result));
    // The number of an error in the program comes negated; anything else is Regina's own trouble.
    if (failure != 0)
        return {failure < 0 ? REXX_CODE_ERROR : REXX_CODE_FATAL, std::abs(failure)};
    return {.result = string_of(result)};
}

// The parts are separated by NULs, which only the source can hold.
std::string text_of_program(const vqRexxProgram& program) {
    return program.name + '\0' + program.arguments + '\0' + program.source;
}

vqRexxProgram program_of_text(std::string_view text) {
    const auto take_part = [&] {
        const std::string part(text_until_nul(text));
        // The last part may have no NUL after it, so the step over the separator is held to what
        // is left.
        text.remove_prefix(std::min(part.size() + 1, text.size()));
        return part;
    };
    // Braces evaluate their elements from left to right, so the name is taken first, then the
    // arguments, and the rest is the source with any NULs of its own.
    return {take_part(), take_part(), std::string(text)};
}

// The socket came as standard input, where the program and its children must not find it.
vqDescriptor take_standard_input() {
    // The copy gets a number above the standard streams and closes on exec, while dup2 leaves
    // /dev/null as an input that children do inherit.
    vqDescriptor input(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    const vqDescriptor nothing(open("/dev/null", O_RDONLY));
    dup2(nothing.get(), STDIN_FILENO);
    return input;
}

} // namespace

bool host_rexx_installed() {
    return regina().start && regina().register_exit && regina().variable_pool;
}

std::optional<vqRexxRun> host_rexx_start(const vqRexxProgram& program) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    vqDescriptor our_end(ends[0]);
    // Closed in the player on return. If it stayed open here, the death of the other process would
    // not end the stream, and the wait for a reply would go on.
    const vqDescriptor its_end(ends[1]);
    std::optional<vqProcess> process =
        host_process_start({.arguments = {"/proc/self/exe"},
                            .output = vqProcessOutput::Inherit,
                            .environment = {std::string(ROLE_VARIABLE) + "=1"},
                            .input_descriptor = &its_end});
    if (!process)
        return std::nullopt;
    vqRexxRun run{std::move(*process), std::make_unique<vqLineConnection>(std::move(our_end))};
    run.connection->send(rexx_line_of(vqRexxMessage{.text = text_of_program(program)}));
    return run;
}

// Taking the variable removes it, so only the first call can give true.
bool host_is_rexx_process() { return host_take_environment(ROLE_VARIABLE).has_value(); }

int host_rexx_main() {
    host_restore_default_signals();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    vqLineConnection player(take_standard_input());
    player.block_until_ended();
    const std::optional<vqRexxMessage> message = rexx_parse_message(player.line());
    if (!message || !host_rexx_installed())
        return REXX_CODE_FATAL;

    const vqRexxReply reply = interpret(program_of_text(message->text));
    // _exit does not flush stdio, and the output should be out before the player sees the reply.
    std::fflush(nullptr);
    player.send(rexx_line_of(reply));
    // Leaving earlier would lose whatever part of the reply the socket has not yet accepted.
    player.block_until_sent(std::nullopt);
    _exit(0); // Regina keeps its memory to the end
}
