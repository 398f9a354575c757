// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// A message the program's logic has for the user. The window shows each one
// in a box with the exclamation icon and an OK button; an empty caption
// stands for the program's title.
struct Complaint {
    std::string Text;
    std::string Caption;

    bool operator==(const Complaint&) const = default;
};

// In the order they arose, which is the order they are shown in.
using Complaints = std::vector<Complaint>;
