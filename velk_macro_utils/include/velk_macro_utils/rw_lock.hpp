#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace velk_macro_utils {

// A reader/writer lock whose exclusive hold can be turned into a shared hold
// without letting go of the lock: a writer that has just stored a value can
// go on reading it, sure that no other writer replaced it in between.
//
// Waiting writers take precedence over new readers, so a steady stream of
// readers cannot starve a writer. Holds are not reentrant: a thread that
// holds the lock must not take it again.
class RwLock {
  public:
    RwLock() = default;
    RwLock(const RwLock&) = delete;
    RwLock& operator=(const RwLock&) = delete;

    void lock_shared();
    void unlock_shared();
    void lock();
    void unlock();
    // Turns the caller's exclusive hold into a shared one, atomically.
    void downgrade();

  private:
    std::mutex mutex_;
    std::condition_variable readers_cv_;
    std::condition_variable writers_cv_;
    std::size_t readers_ = 0;
    std::size_t waiting_writers_ = 0;
    bool writer_ = false;
};

// A shared hold, released when the guard goes away (also while a fatal
// failure unwinds through the holder).
class SharedHold {
  public:
    explicit SharedHold(RwLock& lock) : lock_(&lock) { lock.lock_shared(); }
    SharedHold(SharedHold&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;
    SharedHold& operator=(SharedHold&&) = delete;
    ~SharedHold() { release(); }

    void release() {
        if (lock_ != nullptr) {
            lock_->unlock_shared();
            lock_ = nullptr;
        }
    }

  private:
    friend class ExclusiveHold;
    struct Adopt {};
    SharedHold(RwLock& lock, Adopt) : lock_(&lock) {}

    RwLock* lock_;
};

// An exclusive hold, released when the guard goes away unless it was turned
// into a shared hold first.
class ExclusiveHold {
  public:
    explicit ExclusiveHold(RwLock& lock) : lock_(&lock) { lock.lock(); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;
    ~ExclusiveHold() {
        if (lock_ != nullptr) {
            lock_->unlock();
        }
    }

    // The same hold, now shared; this guard no longer holds anything.
    SharedHold downgrade() && {
        RwLock& lock = *lock_;
        lock_ = nullptr;
        lock.downgrade();
        return SharedHold(lock, SharedHold::Adopt{});
    }

  private:
    RwLock* lock_;
};

}  // namespace velk_macro_utils
