// Who holds the X11 clipboard, and when that changes. SDL tells neither, so this has a connection
// to the server of its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/wait.h"

struct _XDisplay;

enum class vqSelectionOwner : unsigned long { Nobody };

class vqX11Selection {
public:
    // Null when the server cannot be reached.
    static std::unique_ptr<vqX11Selection> open();

    explicit vqX11Selection(_XDisplay* display);
    ~vqX11Selection();

    vqSelectionOwner owner();

    // Blocks until somebody other than `before` holds it. False when that takes too long.
    bool await_other_owner(vqSelectionOwner before, vqDuration timeout) const;

    void watch(std::function<void()> on_change);

    // Drops the changes that have not been reported yet.
    void forget_changes();

private:
    void report_changes();

    _XDisplay* display_;
    unsigned long clipboard_;
    std::function<void()> on_change_;
    std::optional<vqWatch> watch_;
};
