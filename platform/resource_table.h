// Handles of the resource library: 32-bit numbers for shared objects,
// 0 meaning none. A handle is never reused while its object is in the table.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

template <class T>
class ResourceTable {
public:
    uint32_t Add(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> hold(lock_);
        do {
            ++next_;
        } while (next_ == 0 || objects_.count(next_) != 0);
        objects_[next_] = std::move(object);
        return next_;
    }

    std::shared_ptr<T> Get(uint32_t handle) {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    // The object goes when its last user lets it go, outside the table's lock.
    void Remove(uint32_t handle) {
        std::shared_ptr<T> last;
        std::lock_guard<std::mutex> hold(lock_);
        auto it = objects_.find(handle);
        if (it == objects_.end())
            return;
        last = std::move(it->second);
        objects_.erase(it);
    }

    // Lets go of every object (when the module is unloaded).
    void Clear() {
        std::unordered_map<uint32_t, std::shared_ptr<T>> gone;
        std::lock_guard<std::mutex> hold(lock_);
        objects_.swap(gone);
    }

private:
    std::mutex lock_;
    std::unordered_map<uint32_t, std::shared_ptr<T>> objects_;
    uint32_t next_ = 0;
};

// A table in static storage, made on first use and never destroyed, so that
// it serves from the first initialiser that runs (the message table is read
// by one that runs before ordinary ones) to the last finaliser; its objects
// are let go by `Clear` when the module is unloaded.
template <class T>
ResourceTable<T>& StaticResourceTable() {
    alignas(ResourceTable<T>) static unsigned char storage[sizeof(ResourceTable<T>)];
    static ResourceTable<T>* table = new (storage) ResourceTable<T>;
    return *table;
}
