/*
 * Closes the descriptor at most once, taking EINTR as success because Linux has released the
 * number by then.
 */
#include "host/descriptor.h"

#include <cerrno>
#include <unistd.h>

bool vqDescriptor::close() {
    return number_ < 0 || ::close(std::exchange(number_, -1)) == 0 || errno == EINTR;
}
