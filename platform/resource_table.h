// Handles of the resource library: 32-bit numbers for shared objects,
// 0 meaning none. A handle is never reused while its object is in the table.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

template <class T>
class ResourceTable {
public:
  uint32_t add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> hold(lock_);
    do {
      ++next_;
    } while (next_ == 0 || objects_.count(next_) != 0);
    objects_[next_] = std::move(object);
    return next_;
  }

  std::shared_ptr<T> get(uint32_t handle) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
  }

  // The object goes when its last user lets it go, outside the table's lock.
  void remove(uint32_t handle) {
    std::shared_ptr<T> last;
    std::lock_guard<std::mutex> hold(lock_);
    auto it = objects_.find(handle);
    if (it == objects_.end()) return;
    last = std::move(it->second);
    objects_.erase(it);
  }

private:
  std::mutex lock_;
  std::unordered_map<uint32_t, std::shared_ptr<T>> objects_;
  uint32_t next_ = 0;
};
