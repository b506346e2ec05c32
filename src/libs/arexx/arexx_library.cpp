/*
 * Sends a text to another program's port or runs a REXX program, then waits for the reply and
 * turns it into a command's result or error. Both ways meet in arexx_send_and_wait, which takes
 * the port name "REXX" for the interpreter and looks up other names as ports. While await_reply
 * waits, it also serves the script's own port, so script code can run in the middle of a command.
 * That port is the state kept between calls: CreateRexxPort makes it, arexx_get_msg takes requests
 * from it, and arexx_free_all drops it.
 */
#include "libs/arexx/arexx_library.h"

#include "base/blanks.h"
#include "event/arexx.h"
#include "host/rexx/interpreter.h"
#include "host/rexx/port.h"
#include "platform/file.h"
#include "platform/waits.h"
#include "runtime/command.h"

namespace {

constexpr std::string_view HOST_PORT = "REXX";
constexpr std::string_view PROGRAM_EXTENSION = ".rexx";

const vqRexxReply PROGRAM_NOT_FOUND = {REXX_CODE_WARNING, 1};

std::unique_ptr<vqPort> arexx_public_port;

std::optional<vqRexxRequest> arexx_get_msg() {
    std::optional<vqPort::Request> request =
        arexx_public_port ? arexx_public_port->take() : std::nullopt;
    if (!request)
        return std::nullopt;
    return vqRexxRequest{std::string(text_until_nul(request->text)), std::move(request->reply)};
}

int return_reply(vqState* L, const vqRexxReply& reply) {
    // Only code 0 gives the script a result. A reply of code 10 and secondary code 4 fails with
    // the text "10/4".
    if (reply.code != 0)
        return error_with_text(ERR_REXX, text_format("%d/%d", reply.code, reply.secondary));
    return rt_return_string(L, text_until_nul(reply.result));
}

// Serves the script's own port meanwhile. Not even the break signal ends this wait.
int await_reply(vqState* L, const vqLineConnection& connection) {
    // The first failure does not end the wait. It is kept, serving goes on with false in place of
    // true, and it is returned instead of the reply once the connection has ended.
    vqError failure = VQ_OK;
    for (;;) {
        if (failure == VQ_OK)
            failure = event_serve_arexx(L, true);
        if (failure != VQ_OK)
            VQ_TRY(event_serve_arexx(L, false));
        // Tested between serving and waiting, so a reply that is already there does not wait for
        // another event.
        if (connection.has_ended())
            break;
        host_wait();
        plat_pump_messages();
    }
    return failure != VQ_OK ? failure : return_reply(L, rexx_parse_reply(connection.line()));
}

int run_program(vqState* L, const vqRexxProgram& program) {
    // await_reply only borrows the connection, so the run has to stay alive here until it returns.
    const std::optional<vqRexxRun> run = host_rexx_start(program);
    return run ? await_reply(L, *run->connection) : ERR_NO_REXX_SERVER;
}

std::optional<vqRexxProgram> load_program(std::string_view name, std::string_view arguments) {
    for (const std::string_view extension : {std::string_view(), PROGRAM_EXTENSION}) {
        const std::string file = std::string(name).append(extension);
        if (const vqResult<vqBytes> source = file_read_all(file))
            return vqRexxProgram{file, std::string(arguments), std::string(text_of(*source))};
    }
    return std::nullopt;
}

// The line is a file's name, or begins with one that the program's arguments follow.
std::optional<vqRexxProgram> find_program(std::string_view line) {
    // Tried first, so a file name with blanks in it needs no quotes when no arguments follow.
    if (std::optional<vqRexxProgram> whole = load_program(line, ""))
        return whole;
    // From the line: tool a b, the name is tool and the arguments are a b. A name that starts with
    // a double quote may hold blanks and ends at the next quote.
    const char delimiter = line.starts_with('"') ? '"' : ' ';
    line.remove_prefix(delimiter == '"');
    const size_t end = line.find(delimiter);
    if (end == line.npos)
        return std::nullopt;
    return load_program(line.substr(0, end), text_without_leading_blanks(line.substr(end + 1)));
}

int arexx_send_and_wait(vqState* L, std::string_view port, std::string_view text, bool is_string) {
    if (!host_rexx_installed())
        return ERR_NO_REXX_SERVER;
    if (port != HOST_PORT) {
        const auto connection = host_port_send(port, {.text = std::string(text)});
        return connection ? await_reply(L, *connection) : error_with_text(ERR_PORT_NOT_FOUND, port);
    }
    // The text itself is the source here, and no file is read; the port's name serves as the
    // program's name.
    if (is_string)
        return run_program(L, {.name = std::string(HOST_PORT), .source = std::string(text)});
    const std::optional<vqRexxProgram> program = find_program(text);
    return program ? run_program(L, *program) : return_reply(L, PROGRAM_NOT_FOUND);
}

// CreateRexxPort(name)
int cmd_create_rexx_port(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string_view name = text_until_nul(vm_check_string(L, 1));
    if (name.size() > MAX_PORT_NAME || arexx_public_port)
        return ERR_WRONG_USAGE;
    // arexx_send_and_wait takes this name for the interpreter, so SendRexxCommand could not reach
    // a port called so.
    if (name == HOST_PORT)
        return error_with_text(ERR_PORT_EXISTS, name);
    arexx_public_port = VQ_TRY(vqPort::create(name));
    return 0;
}

// result = SendRexxCommand(port, command)
int cmd_send_rexx_command(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view port = text_until_nul(vm_check_string(L, 1));
    return arexx_send_and_wait(L, port, text_until_nul(vm_check_string(L, 2)), true);
}

// result = RunRexxScript(script[, is_text])
int cmd_run_rexx_script(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const std::string_view script = text_until_nul(vm_check_string(L, 1));
    return arexx_send_and_wait(L, HOST_PORT, script, rt_opt_int_arg(L, 2, 0) != 0);
}

constexpr vqLibReg COMMANDS[] = {
    {"SendRexxCommand", cmd_send_rexx_command},
    {"RunRexxScript", cmd_run_rexx_script},
    {"CreateRexxPort", cmd_create_rexx_port},
};

} // namespace

void arexx_library_open(vqState* L) {
    rt_register_library(L, "arexx", COMMANDS);
    event_set_arexx_source(arexx_get_msg);
}

void arexx_free_all() { arexx_public_port.reset(); }
