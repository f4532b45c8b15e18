#include "velk_macro_utils/rw_lock.hpp"

namespace velk_macro_utils {

void RwLock::lock_shared() {
    std::unique_lock guard(mutex_);
    readers_cv_.wait(guard, [&] { return !writer_ && waiting_writers_ == 0; });
    ++readers_;
}

void RwLock::unlock_shared() {
    std::lock_guard guard(mutex_);
    if (--readers_ == 0 && waiting_writers_ > 0) {
        writers_cv_.notify_one();
    }
}

void RwLock::lock() {
    std::unique_lock guard(mutex_);
    ++waiting_writers_;
    writers_cv_.wait(guard, [&] { return !writer_ && readers_ == 0; });
    --waiting_writers_;
    writer_ = true;
}

void RwLock::unlock() {
    std::lock_guard guard(mutex_);
    writer_ = false;
    if (waiting_writers_ > 0) {
        writers_cv_.notify_one();
    } else {
        readers_cv_.notify_all();
    }
}

void RwLock::downgrade() {
    std::lock_guard guard(mutex_);
    writer_ = false;
    readers_ = 1;
    // Other readers may join only when no writer waits; a waiting writer
    // is woken when this reader (and any others) let go.
    if (waiting_writers_ == 0) {
        readers_cv_.notify_all();
    }
}

}  // namespace velk_macro_utils
