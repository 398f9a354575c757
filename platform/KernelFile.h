// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small kernel file opened once and read whole from offset 0 on every use,
// which makes /proc and cgroup files produce fresh text.
class KeptFile {
public:
    KeptFile() = default;
    ~KeptFile();
    KeptFile(KeptFile&& other) noexcept;
    KeptFile& operator=(KeptFile&& other) noexcept;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    enum class Status { Read, Missing, Failed };

    // Opens name under the folder descriptor dir (-1: an absolute name) if
    // not open yet and reads it into buffer, which text then views. A file
    // larger than the buffer fails: callers size it once and a steady reading
    // allocates nothing.
    Status Read(int dir, const char* name, std::vector<char>& buffer, std::string_view& text);
    void Close();

private:
    int fd_ = -1;
};

// The whole file, or empty when it cannot be read or exceeds maxSize: a cut
// text could end mid-number, and an endless device must not hang us.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxSize);
