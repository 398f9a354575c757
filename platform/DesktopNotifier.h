// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Desktop notifications (the freedesktop notification service on the
// session bus). Show never blocks and never opens a window of its own: when
// no service answers, the notification is dropped and one line goes to
// standard error.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // One critical notification; appName names the program to the service.
    virtual void Show(const std::string& appName, const std::string& summary, const std::string& body) = 0;
};
