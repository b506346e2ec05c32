// Script values that native code keeps: callbacks and their user data.
//
// A vqReference anchors a value in the registry, so that the collector leaves it alone, and lets go
// when it is destroyed. It must not outlive the machine; the libraries' free-all routines see to
// that.
#pragma once

#include "vm/vm.h"

class vqReference {
public:
    vqReference() = default;
    // Keeps the value at `index`. Nil, or an argument that is missing, makes an empty reference.
    vqReference(vqState* L, int index);
    vqReference(vqReference&& other) noexcept;
    vqReference& operator=(vqReference other) noexcept;
    ~vqReference();

    explicit operator bool() const { return ref_ != VM_NO_REF; }

    // Pushes the value, or Nil when there is none.
    void push(vqState* L) const;

private:
    vqState* state_ = nullptr;
    vqRef ref_ = VM_NO_REF;
};

// A script function and the value that it gets back as "userdata".
struct vqCallback {
    vqReference function;
    vqReference userdata;

    explicit operator bool() const { return static_cast<bool>(function); }
};
