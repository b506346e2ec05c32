// The one list behind every kind of script object: brushes, files, timers, samples and the rest.
//
// An object is found by its identifier in constant time, keeps its place in creation order and
// never moves. One that the script frees while the scene still shows it is retired: it loses its
// name, stays in the list, and goes with a later purge.
//
// Script code can run in the middle of a command: an "__index" of its option table, a comparison,
// a callback. That code may free, replace or change anything. So a command holds on to what it has
// looked up before such a read, for as long as it uses it: with share(), which keeps the record
// alive and makes release() retire it, or with lock(), which also makes the kind refuse to free,
// replace or change it with its in-use answer, as it does while a playback or a transition runs.
// A rule that a command checked before the read (the current display, the selected brush) is
// checked again right before the command acts on it. Every retirement asks the machine to run the
// purge as the commands that were running then end (vm_watch_command_ends), so what only they
// held goes with the last of them.
#pragma once

#include <algorithm>
#include <bit>
#include <list>
#include <memory>
#include <ranges>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/object_id.h"
#include "vm/embedder.h"

// What every listed record begins with.
struct vqListedObject {
    vqObjectId id;
    int lock_count = 0;   // running transitions, moves, playbacks and commands that use it
    bool deleted = false; // freed by the script, kept for those that still show it
};

inline vqError object_check_unlocked(const vqListedObject& object) {
    return object.lock_count > 0 ? ERR_OBJECT_LOCKED : VQ_OK;
}

// Keeps an object alive and locked for as long as it is held.
template <typename T>
class vqObjectLock {
public:
    vqObjectLock() = default;
    explicit vqObjectLock(std::shared_ptr<T> object) : object_(std::move(object)) {
        ++object_->lock_count;
    }
    vqObjectLock(vqObjectLock&&) = default;
    vqObjectLock& operator=(vqObjectLock other) {
        object_.swap(other.object_);
        return *this;
    }
    ~vqObjectLock() {
        if (object_)
            --object_->lock_count;
    }

    T* get() const { return object_.get(); }
    T* operator->() const { return object_.get(); }

private:
    std::shared_ptr<T> object_;
};

enum class Retired { Skipped, Included };

// Identifiers to values, in one array that is searched from an identifier's home slot on. Among
// thousands of objects a lookup reads about one line of memory, where linked nodes take three.
template <typename Value>
class vqObjectIndex {
public:
    Value* find(vqObjectId id) {
        if (slots_.empty())
            return nullptr;
        for (size_t at = home(id);; at = next(at)) {
            Slot& slot = slots_[at];
            if (!slot.used || slot.id == id)
                return slot.used ? &slot.value : nullptr;
        }
    }
    const Value* find(vqObjectId id) const { return const_cast<vqObjectIndex*>(this)->find(id); }

    // `id` must be absent.
    void insert(vqObjectId id, Value value) {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place({id, std::move(value), true});
        ++count_;
    }

    // The entries after a removed one that belong before it move back, so that no gap ends the
    // search for them.
    void erase(vqObjectId id) {
        if (!find(id))
            return;
        size_t hole = home(id);
        while (!(slots_[hole].id == id))
            hole = next(hole);
        for (size_t at = next(hole); slots_[at].used; at = next(at)) {
            if (distance(home(slots_[at].id), at) >= distance(hole, at)) {
                slots_[hole] = std::move(slots_[at]);
                hole = at;
            }
        }
        slots_[hole] = {};
        --count_;
    }

private:
    struct Slot {
        vqObjectId id;
        Value value{};
        bool used = false;
    };

    // Fibonacci hashing spreads identifiers that share their low bits, such as 100, 200 and 300.
    size_t home(vqObjectId id) const {
        const uint64_t key = static_cast<uint32_t>(id.number) ^ static_cast<uint64_t>(id.handle)
                                                                    << 32;
        return (key * 0x9E3779B97F4A7C15) >> shift_;
    }
    size_t next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
    size_t distance(size_t from, size_t to) const { return (to - from) & (slots_.size() - 1); }

    void place(Slot slot) {
        size_t at = home(slot.id);
        while (slots_[at].used)
            at = next(at);
        slots_[at] = std::move(slot);
    }

    void grow() {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(std::max<size_t>(16, 2 * slots_.size())));
        shift_ = 64 - std::countr_zero(slots_.size());
        for (Slot& slot : old)
            if (slot.used)
                place(std::move(slot));
    }

    std::vector<Slot> slots_; // a power of two of them, at most half used
    size_t count_ = 0;
    int shift_ = 64;
};

template <typename T>
class vqObjectList {
public:
    // `not_found` is the kind's "Could not find ... %ld!" error; a handle has no number to show.
    explicit vqObjectList(vqError not_found) : not_found_(not_found) {}

    size_t size() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }

    T* find(vqObjectId id) const {
        const Entry* entry = index_.find(id);
        return entry ? entry->object : nullptr;
    }

    vqResult<T*> require(vqObjectId id, Retired retired = Retired::Skipped) const {
        if (T* object = find(id); object && (!object->deleted || retired == Retired::Included))
            return object;
        return id.is_automatic() ? ERR_OBJECT_NOT_FOUND : error_with_arg(not_found_, id.number);
    }

    std::shared_ptr<T> share(const T& object) const { return *entry_of(object).node; }

    vqObjectLock<T> lock(const T& object) const { return vqObjectLock<T>(share(object)); }

    bool is_shared(const T& object) const { return entry_of(object).node->use_count() > 1; }

    // Appends the object under `id`. A kind with rules for freeing applies them first; an object
    // that still has the identifier is dropped.
    T& add(vqObjectId id, std::shared_ptr<T> object = std::make_shared<T>()) {
        remove(id);
        object->id = id;
        Objects node{std::move(object)};
        index_.insert(id, {node.begin(), node.front().get()});
        objects_.splice(objects_.end(), node);
        return *objects_.back();
    }

    void remove(vqObjectId id) {
        const Entry* entry = index_.find(id);
        if (!entry)
            return;
        // Destroyed last, so that a destructor finds the list in order.
        const typename Objects::iterator node = entry->node;
        const std::shared_ptr<T> object = std::move(*node);
        objects_.erase(node);
        index_.erase(id);
    }

    void move_to_front(const T& object) {
        objects_.splice(objects_.begin(), objects_, entry_of(object).node);
    }

    // `id` must be unused.
    void rename(T& object, vqObjectId id) {
        const Entry entry = entry_of(object);
        index_.erase(object.id);
        index_.insert(object.id = id, entry);
    }

    // Frees the object's identifier for another and leaves the object to purge().
    void retire(T& object) {
        rename(object, object_id_automatic());
        object.deleted = true;
        retired_.push_back(object.id);
        vm_watch_command_ends();
    }

    // Removes the retired objects for which `still_needed` is false.
    template <typename Predicate>
    void purge(Predicate still_needed) {
        for (const vqObjectId id : std::exchange(retired_, {})) {
            if (const T* object = find(id); object && still_needed(*object))
                retired_.push_back(id);
            else
                remove(id);
        }
    }

    // For kinds whose users hold a share: remove or retire, and the purge that goes with it.
    void release(T& object) { is_shared(object) ? retire(object) : remove(object.id); }

    // Releases the object that has `id`, unless it is locked. A missing one is no error.
    vqError release_unlocked(vqObjectId id) {
        if (T* object = find(id)) {
            VQ_TRY(object_check_unlocked(*object));
            release(*object);
        }
        return VQ_OK;
    }
    void purge() {
        purge([this](const T& object) { return is_shared(object); });
    }

    void clear() {
        while (!empty())
            remove(objects_.front()->id);
        retired_.clear();
    }

    // Every object as a T&, oldest first, the retired ones included.
    auto all() const {
        return std::views::transform(objects_, [](const auto& object) -> T& { return *object; });
    }

private:
    using Objects = std::list<std::shared_ptr<T>>;

    // The object is kept beside its place in the list, so that finding it reads no more memory.
    struct Entry {
        typename Objects::iterator node;
        T* object = nullptr;
    };

    // `object` must be listed.
    const Entry& entry_of(const T& object) const { return *index_.find(object.id); }

    Objects objects_;
    vqObjectIndex<Entry> index_;
    std::vector<vqObjectId> retired_;
    vqError not_found_;
};
