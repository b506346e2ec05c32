// Undoing a step on every way out of a scope, a script error included.
#pragma once

#include <exception>
#include <utility>

template <typename Action>
class [[nodiscard]] vqScopeExit {
public:
    explicit vqScopeExit(Action action) : action_(std::move(action)) {}
    vqScopeExit(const vqScopeExit&) = delete;
    vqScopeExit& operator=(const vqScopeExit&) = delete;
    ~vqScopeExit() { action_(); }

private:
    Action action_;
};

// A step for the scope that an error leaves, while its exception unwinds it. The step must not
// throw.
template <typename Action>
auto scope_failure(Action action) {
    return vqScopeExit([action = std::move(action), unwinding = std::uncaught_exceptions()] {
        if (std::uncaught_exceptions() > unwinding)
            action();
    });
}

// Gives a variable another value until the scope ends.
template <typename T>
class [[nodiscard]] vqOverride {
public:
    template <typename U>
    vqOverride(T& variable, U&& value)
        : variable_(variable), saved_(std::exchange(variable, std::forward<U>(value))) {}
    vqOverride(const vqOverride&) = delete;
    vqOverride& operator=(const vqOverride&) = delete;
    ~vqOverride() { variable_ = std::move(saved_); }

private:
    T& variable_;
    T saved_;
};
