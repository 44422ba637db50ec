#pragma once

#include <string>

#include <sys/types.h>

// An X server of the test's own, with a window manager if asked for, which DISPLAY names while it lives. Windows
// opened before it stay on the display they were opened on.
class OwnDisplay {
public:
    explicit OwnDisplay(bool withWindowManager);
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    ~OwnDisplay();

    // Why there is none; empty if there is.
    const std::string& failure() const { return failure_; }

private:
    std::string before_;
    pid_t server_ = 0;
    pid_t windowManager_ = 0;
    std::string failure_;
};

// As a user or a window manager may, from a connection of its own: resizes the top-level window, or asks the window
// manager to maximise it or to stop.
void resizeWindow(unsigned long window, int width, int height);
void maximiseWindow(unsigned long window, bool maximised);
