// Errors are numbered codes that travel back as values.
//
// A function that can fail returns a vqError, or a vqResult<T> when it also makes something, and
// its caller passes a failure on with VQ_TRY. A command handler returns the code in place of its
// result count. What a message's "%s" or "%ld" stands for does not travel with the code: it is
// left in the one error context, where the final report finds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

enum [[nodiscard]] vqError : int{
    VQ_OK = 0,
#define VQ_ERROR(code, name, text) name = code,
#include "base/error_codes.def"
#undef VQ_ERROR
};

// A value, or the reason why there is none.
template <typename T>
class [[nodiscard]] vqResult {
public:
    vqResult(vqError error) : error_(error) {}

    template <typename U = T>
    requires(std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, vqError>)
        vqResult(U&& value)
        : value_(std::in_place, std::forward<U>(value)) {}

    explicit operator bool() const { return value_.has_value(); }
    vqError error() const { return error_; }

    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    vqError error_ = VQ_OK;
};

inline vqError error_of(vqError error) { return error; }
inline void value_of(vqError) {}

template <typename T>
vqError error_of(const vqResult<T>& result) {
    return result.error();
}

template <typename T>
T value_of(vqResult<T>&& result) {
    return *std::move(result);
}

// Returns a failure of `expression` to the caller; otherwise yields its value, if it has one.
#define VQ_TRY(...)                                                                                \
    ({                                                                                             \
        auto vq_outcome = (__VA_ARGS__);                                                           \
        if (error_of(vq_outcome) != VQ_OK) [[unlikely]]                                            \
            return error_of(vq_outcome);                                                           \
        value_of(std::move(vq_outcome));                                                           \
    })

// The error context. Main thread only.

constexpr size_t MAX_ERROR_TEXT = 1023;

void rt_set_error_arg(int32_t argument);
void rt_set_error_text(std::string_view text); // cut at a NUL and at MAX_ERROR_TEXT
int32_t rt_error_arg();
const std::string& rt_error_text_buf();

// Fill the context and hand the code back: `return error_with_text(ERR_READ_FILE, name);`
vqError error_with_arg(vqError error, int32_t argument);
vqError error_with_text(vqError error, std::string_view text);
