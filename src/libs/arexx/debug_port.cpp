/*
 * Delivers debug texts to a named port one at a time, by waiting before each text, and once more
 * at the end, until the one before it has been answered.
 */
#include "host/rexx/port.h"
#include "libs/arexx/arexx_library.h"

namespace {

// Once the port has gone, texts are dropped.
class DebugTarget {
public:
    explicit DebugTarget(std::string_view name) : name_(name) {}
    ~DebugTarget() { await_reply(); }

    void send(std::string_view text) {
        await_reply();
        outstanding_ = host_port_send(name_, {vqRexxMessage::Kind::Debug, std::string(text)});
    }

private:
    void await_reply() {
        if (!outstanding_ || outstanding_->has_ended())
            return;
        host_prepare_to_block();
        outstanding_->block_until_ended();
    }

    std::string name_;
    std::unique_ptr<vqLineConnection> outstanding_;
};

} // namespace

vqDebugPort arexx_find_debug_port(std::string_view name) {
    if (!host_port_exists(name))
        return {};
    // Copies of the function share one target, so the order of texts holds among them all.
    return [target = std::make_shared<DebugTarget>(name)](std::string_view text) {
        target->send(text);
    };
}
