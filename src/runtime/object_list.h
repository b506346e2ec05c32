// The one list behind every kind of script object: brushes, files, timers, samples and the rest.
//
// An object is found by its identifier in constant time, keeps its place in creation order and
// never moves. One that the script frees while the scene still shows it is retired: it loses its
// name, stays in the list, and goes with a later purge. Code that runs a script callback, which may
// free anything, holds on to its object with share().
#pragma once

#include <list>
#include <memory>
#include <ranges>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "base/object_id.h"

// What every listed record begins with.
struct vqObject {
    vqObjectId id;
    int lock_count = 0;   // running transitions, moves and playbacks that use it
    bool deleted = false; // freed by the script, kept for those that still show it
};

inline vqError object_check_unlocked(const vqObject& object) {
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

template <typename T>
class vqObjectList {
public:
    // `not_found` is the kind's "Could not find ... %ld!" error; a handle has no number to show.
    explicit vqObjectList(vqError not_found) : not_found_(not_found) {}

    size_t size() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }

    T* find(vqObjectId id) const {
        const auto entry = index_.find(id);
        return entry == index_.end() ? nullptr : entry->second->get();
    }

    vqResult<T*> require(vqObjectId id, Retired retired = Retired::Skipped) const {
        if (T* object = find(id); object && (!object->deleted || retired == Retired::Included))
            return object;
        return id.is_automatic() ? ERR_OBJECT_NOT_FOUND : error_with_arg(not_found_, id.number);
    }

    std::shared_ptr<T> share(const T& object) const { return *index_.at(object.id); }

    bool is_shared(const T& object) const { return index_.at(object.id)->use_count() > 1; }

    // Appends the object under `id`. A kind with rules for freeing applies them first; an object
    // that still has the identifier is dropped.
    T& add(vqObjectId id, std::shared_ptr<T> object = std::make_shared<T>()) {
        remove(id);
        object->id = id;
        Objects node{std::move(object)};
        index_.emplace(id, node.begin());
        objects_.splice(objects_.end(), node);
        return *objects_.back();
    }

    void remove(vqObjectId id) {
        const auto entry = index_.find(id);
        if (entry == index_.end())
            return;
        // Destroyed last, so that a destructor finds the list in order.
        const std::shared_ptr<T> object = std::move(*entry->second);
        objects_.erase(entry->second);
        index_.erase(entry);
    }

    void move_to_front(const T& object) {
        objects_.splice(objects_.begin(), objects_, index_.at(object.id));
    }

    // `id` must be unused.
    void rename(T& object, vqObjectId id) {
        auto entry = index_.extract(object.id);
        entry.key() = object.id = id;
        index_.insert(std::move(entry));
    }

    // Frees the object's identifier for another and leaves the object to purge().
    void retire(T& object) {
        rename(object, object_id_automatic());
        object.deleted = true;
        retired_.push_back(object.id);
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

    struct Hash {
        size_t operator()(vqObjectId id) const noexcept {
            return static_cast<uint32_t>(id.number) + static_cast<size_t>(id.handle) * 0x9E3779B1;
        }
    };

    Objects objects_;
    std::unordered_map<vqObjectId, typename Objects::iterator, Hash> index_;
    std::vector<vqObjectId> retired_;
    vqError not_found_;
};
