// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

// One running copy per user: a lock the kernel drops when the process ends,
// so not even a crash leaves a stale one.
class InstanceLock {
public:
    explicit InstanceLock(std::filesystem::path file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // In the runtime folder when it is this user's own (su and sudo leave
    // another's), else in a private per-user folder.
    static std::filesystem::path DefaultPath(std::string_view name);

    // True when this process now holds the lock. A lock file that cannot be
    // had where it was meant to be (something planted there) is taken from
    // the private folder instead.
    bool TryAcquire();
    // True after TryAcquire failed because another process holds the lock.
    bool HeldByAnother() const { return heldByAnother_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool heldByAnother_ = false;
};
