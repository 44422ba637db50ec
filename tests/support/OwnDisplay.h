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

// Minimises the window as a user would, through the window manager if `managed`, or else unmaps it; maps it again.
void minimiseWindow(unsigned long window, bool managed);
void restoreWindow(unsigned long window);

// Whether the window is mapped, and all its ancestors.
bool isViewable(unsigned long window);

// A window of another program over the whole of this one while it lives.
class CoveringWindow {
public:
    explicit CoveringWindow(unsigned long under);
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;
    ~CoveringWindow();

private:
    void* display_; // Xlib's Display
    unsigned long window_ = 0;
};
