#pragma once

#include <atomic>
#include <mutex>

// The holder of a singleton that can be released: one object made on first
// use, however many threads ask at once, and given back by `take`, after
// which the next use makes a new one. Once the object exists, asking for it
// is one atomic load. Singletons that live until the end of the process are
// plain function-local statics instead.
template <class T>
class VwReleasableInstance {
  public:
    // The object, made by `make` (returning a new T) when there is none.
    template <class Make>
    T* get(Make make) {
        T* object = current.load(std::memory_order_acquire);
        if (object != nullptr) {
            return object;
        }
        std::lock_guard<std::mutex> lock(guard);
        object = current.load(std::memory_order_relaxed);
        if (object == nullptr) {
            object = make();
            current.store(object, std::memory_order_release);
        }
        return object;
    }

    // The object, null when there is none; the caller deletes it. Threads
    // still using it are the caller's concern, as with any delete.
    T* take() {
        std::lock_guard<std::mutex> lock(guard);
        return current.exchange(nullptr, std::memory_order_acq_rel);
    }

  private:
    std::mutex guard;
    std::atomic<T*> current{nullptr};
};
