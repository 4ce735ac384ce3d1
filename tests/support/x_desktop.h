// An X desktop of a test's own: Xvfb of a chosen size and openbox, on a free display number.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace testing_support {

// A display number for an X server of the test's own, from `first` up. A lock left by a server
// that was killed names a process that is gone; Xvfb takes such a number over, so it is free.
std::string free_display(int first);

// Xvfb and openbox on a free display number from `first` up, ready once openbox names itself
// on the root window. Xvfb is ended with SIGTERM, on which it removes its lock; a killed one
// leaves it behind. Tests run side by side: they take turns at choosing a number with the
// suite's desktops (scripts/with-desktop), since an Xvfb that loses a number to another removes
// the winner's socket and lock as it ends; should another server take the number all the same,
// ours ends at once and the next free number is tried.
class XDesktop {
public:
    explicit XDesktop(int first, int width = 1600, int height = 1000);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    const std::string& display() const { return display_; }
    bool ready() const { return ready_; }

private:
    void _choose(int first, const std::string& screen);

    std::string display_;
    bool ready_ = false;
    std::unique_ptr<ChildProcess> xvfb_, openbox_;
};

}  // namespace testing_support
