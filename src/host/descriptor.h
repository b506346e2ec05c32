// A file descriptor that closes itself.
#pragma once

#include <utility>

class vqDescriptor {
public:
    vqDescriptor() = default;
    explicit vqDescriptor(int number) : number_(number) {}
    vqDescriptor(vqDescriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    vqDescriptor& operator=(vqDescriptor other) noexcept {
        std::swap(number_, other.number_);
        return *this;
    }
    ~vqDescriptor() { close(); }

    explicit operator bool() const { return number_ >= 0; }
    int get() const { return number_; }

    // False when the system reports, this late, that written data was lost.
    bool close();

private:
    int number_ = -1;
};
