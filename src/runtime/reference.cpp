/*
 * Gives each registry reference a single owner: a move leaves its source empty, so the value is
 * released once.
 */
#include "runtime/reference.h"

#include <utility>

vqReference::vqReference(vqState* L, int index) : state_(L) {
    vm_push_value(L, index);
    ref_ = vm_ref(L);
}

vqReference::vqReference(vqReference&& other) noexcept
    : state_(other.state_), ref_(std::exchange(other.ref_, VM_NO_REF)) {}

// `other` leaves with the old reference and its destructor releases it.
vqReference& vqReference::operator=(vqReference other) noexcept {
    std::swap(state_, other.state_);
    std::swap(ref_, other.ref_);
    return *this;
}

vqReference::~vqReference() {
    if (*this)
        vm_unref(state_, ref_);
}

void vqReference::push(vqState* L) const { vm_push_ref(L, ref_); }
