/*
 * Runs message ports in a scratch directory: a port is created under a name, host_port_send sends
 * to that name, and host_poll runs before take looks for the message. The cases cover names that
 * are awkward as file names, messages still waiting when their port is destroyed, and a sender
 * that runs as another user.
 */
#include "host/rexx/port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/places.h"
#include "unit/scratch_directory.h"

using Port = ScratchDirectory;

TEST_F(Port, EveryNameHasASocketOfItsOwn) {
    ASSERT_TRUE(host_runtime_subdirectory(RAM_SUBDIRECTORY));
    const std::vector<std::string> names = {"",
                                            ".",
                                            "..",
                                            ".new",
                                            "../out",
                                            "ram",
                                            "%ram",
                                            "a/b",
                                            "a%-b",
                                            "A/b",
                                            std::string(MAX_PORT_NAME, '/'),
                                            '.' + std::string(MAX_PORT_NAME - 1, '%')};
    // Keeps all the ports open together, so two names that led to one socket would collide or
    // receive each other's messages.
    std::vector<std::unique_ptr<vqPort>> ports;
    for (const std::string& name : names) {
        auto port = vqPort::create(name);
        ASSERT_TRUE(port) << name;
        ports.push_back(*std::move(port));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(host_port_send(names[i], {.text = names[i]}));
        host_poll(vqDuration::zero());
        EXPECT_EQ(ports[i]->take().value().text, names[i]);
    }
}

TEST_F(Port, WaitingMessagesAreSentBackAtTheEnd) {
    std::unique_ptr<vqPort> port = *vqPort::create("P");
    std::vector<std::unique_ptr<vqLineConnection>> senders;
    for (int i = 0; i < 300; ++i) // more than it takes in at a time
        senders.push_back(host_port_send("P", {.text = "late"}));
    // No poll has run since the sends, so ending the port must answer all 300.
    port.reset();
    EXPECT_FALSE(host_port_exists("P"));
    for (const auto& sender : senders) {
        sender->block_until_ended();
        EXPECT_EQ(sender->line(), "0 0 ");
    }
}

TEST_F(Port, AnotherUserIsNotHeardEvenPastThePermissions) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can become another user";
    const std::unique_ptr<vqPort> port = *vqPort::create("P");
    const std::string directory = *host_runtime_directory();
    // Opening up the directory and the socket rules out a refusal by file mode, so the port itself
    // must ignore the sender. The relative path spares the other user the parent directories. The
    // pipeline's status is that of its last command, socat.
    const std::string as_nobody = "cd " + directory + " && chmod 777 . P && echo COMMAND x | " +
                                  "setpriv --reuid 65534 socat -u - UNIX:P";
    ASSERT_EQ(std::system(as_nobody.c_str()), 0);
    host_poll(vqDuration::zero());
    EXPECT_FALSE(port->take());
}
