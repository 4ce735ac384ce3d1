// Where the main window comes up: fitted to a small screen at a first start, and at the size,
// place and state the user left it at the next, on X desktops of the test's own (Xvfb at a
// chosen size, openbox drawing the frames).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/eventually.h"
#include "support/process.h"
#include "support/standin_webui.h"
#include "support/x_desktop.h"
#include "support/x_input.h"

namespace {

using namespace testing_support;

// Xvfb of one size with openbox.
class Desktop : public XDesktop {
public:
    Desktop(int width, int height) : XDesktop(170, width, height) {}
};

// The right and bottom edges are one past the last pixel, so a window at x 0 that is 1280 wide has
// right() 1280 and still fits a 1280-wide screen.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

// The window's own rectangle and the one with openbox's frame around it.
struct Placement {
    Rect inner, outer;
    std::string state;  // _NET_WM_STATE
};

// Reads the number behind the first occurrence of the label; atoi skips the blanks in between and
// stops at the first character that is no digit. A missing label gives -1, which placement() turns
// away when it is the width.
int number_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// Asks the X server afresh through xwininfo and xprop. Gives nothing while the window has no
// usable size or no frame extents yet, so callers can poll it from the moment the window appears.
std::optional<Placement> placement(const std::string& id, const std::string& display) {
    const auto env = display_env(display);
    const std::string info = run_process({"/usr/bin/xwininfo", "-id", id}, env).out;
    Placement p;
    // xwininfo gives the corner of the client window without its frame, in root coordinates; the
    // fields are filled in the order x, y, width, height.
    p.inner = {number_after(info, "Absolute upper-left X:"),
               number_after(info, "Absolute upper-left Y:"), number_after(info, "Width:"),
               number_after(info, "Height:")};
    const std::string extents =
        run_process({"/usr/bin/xprop", "-id", id, "_NET_FRAME_EXTENTS"}, env).out;
    // For a property that is not set xprop prints a message without an equals sign, which here
    // means that the window has not been framed yet.
    const auto equals = extents.find('=');
    if (equals == std::string::npos || p.inner.width <= 0) return std::nullopt;
    int left = 0, right = 0, top = 0, bottom = 0;
    char comma;
    // The property lists left, right, top, bottom. With "= 1, 1, 20, 5", an inner 1000x650 at
    // 100,100 gets an outer 1002x675 at 99,80.
    std::istringstream(extents.substr(equals + 1)) >> left >> comma >> right >> comma >> top >>
        comma >> bottom;
    p.outer = {p.inner.x - left, p.inner.y - top, p.inner.width + left + right,
               p.inner.height + top + bottom};
    // Kept as the raw text xprop prints, so tests search it for the state's name; a window without
    // the state simply lacks the name.
    p.state = run_process({"/usr/bin/xprop", "-id", id, "_NET_WM_STATE"}, env).out;
    return p;
}

// The program in a throwaway ROOT of its own, with private HOME and XDG folders.
class Installation {
public:
    // QFile::copy carries the permissions over, so the copy can be executed. The temporary folder
    // goes with this object, so an Installation has to outlive each Running started from it.
    Installation() {
        program_ = dir_.path() + "/ovelle";
        QFile::copy(QStringLiteral(OVELLE_BINARY), program_);
        env_ = private_user_folders((dir_.path() + "/env").toStdString());
    }
    // Can be called again on the same Installation: the later run finds the folders the earlier
    // one left, which is how the tests restart the program.
    std::unique_ptr<ChildProcess> start(const std::string& display) const {
        auto env = env_;
        env["DISPLAY"] = display;
        return std::make_unique<ChildProcess>(std::vector<std::string>{program_.toStdString()},
                                              env);
    }
    QString kept_geometry() const { return dir_.path() + "/data/window_geometry"; }

private:
    QTemporaryDir dir_;
    QString program_;
    std::map<std::string, std::string> env_;
};

class Running {
public:
    // Returns even if no window came up in time; current() then gives nothing, and the tests
    // assert on that.
    Running(const Installation& install, const Desktop& desktop)
        : display_(desktop.display()), program_(install.start(display_)) {
        eventually([&] { return !window_id().empty(); }, 30000);
        // openbox frames the window and Ovelle fits the frame in: wait until it rests.
        std::optional<Placement> last;
        eventually(
            [&] {
                // At rest means two readings in a row, 400 ms apart, with the same outer
                // rectangle. The first reading has none to compare with, and a missing window
                // never counts as rest.
                const auto now = current();
                const bool same = now && last && now->outer.x == last->outer.x &&
                                  now->outer.y == last->outer.y &&
                                  now->outer.width == last->outer.width &&
                                  now->outer.height == last->outer.height;
                last = now;
                return same;
            },
            10000, 400);
    }
    // Looked up anew at each call. The 300x300 minimum passes over small visible windows of the
    // same class; an empty string means none was found.
    std::string window_id() const {
        for (const std::string& id :
             find_windows({"--onlyvisible", "--class", "ovelle"}, display_)) {
            const WindowSize size = window_size(id, display_);
            if (size.width >= 300 && size.height >= 300) return id;
        }
        return {};
    }
    std::optional<Placement> current() const {
        const std::string id = window_id();
        return id.empty() ? std::nullopt : placement(id, display_);
    }
    // Every signal ends through Exit, which keeps the geometry.
    std::optional<int> exit() {
        ::kill(program_->pid(), SIGTERM);
        // The tests expect 0 here: a program killed by the signal instead of handling it would
        // give -1, and one still running after 30 seconds nothing.
        return program_->wait_for_exit(30000);
    }
    // wmctrl hands the request to the window manager and does not wait for the result, so callers
    // poll current() afterwards. With -i the window is named by its id instead of its title.
    void wm(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{"/usr/bin/wmctrl", "-i", "-r", window_id()};
        argv.insert(argv.end(), args.begin(), args.end());
        run_process(argv, display_env(display_));
    }

private:
    // Declared before program_, since members are initialised in this order and starting the
    // program needs the display.
    std::string display_;
    std::unique_ptr<ChildProcess> program_;
};

void expect_inside(const Rect& r, int width, int height) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.right(), width);
    EXPECT_LE(r.bottom(), height);
}

class WindowPlace : public ::testing::Test {
protected:
    // Built before a test's body and destroyed after it, so it outlasts each program the body
    // starts.
    StandInWebUi webui;
};

// 1400x900 asked for, on laptops' screens and on one smaller than the minimum of 900x600:
// the whole frame on the screen, centred.
TEST_F(WindowPlace, FirstWindowFitsTheScreenFrameIncluded) {
    for (const auto& [width, height] : {std::pair{1280, 720}, {1366, 768}, {800, 560}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Desktop desktop(width, height);
        ASSERT_TRUE(desktop.ready()) << "no X desktop of our own";
        // A new Installation for each screen has no kept geometry, so each pass is a first start.
        const Installation install;
        Running program(install, desktop);
        const auto p = program.current();
        ASSERT_TRUE(p) << "no window";
        expect_inside(p->outer, width, height);
        // Compares the left margin with the right one. An odd remainder cannot be halved: 15 spare
        // pixels split into 7 and 8, hence the tolerance of 1.
        EXPECT_NEAR(p->outer.x, width - p->outer.right(), 1);
        EXPECT_NEAR(p->outer.y, height - p->outer.bottom(), 1);
        // On the 800-wide screen this asks for more than 720, while staying inside means at most
        // 800, so the window has to go below its minimum width of 900.
        EXPECT_GT(p->outer.width, width * 9 / 10);  // as much of 1400x900 as fits
        EXPECT_EQ(program.exit(), std::optional<int>(0));
    }
    // Where there is room, the size asked for.
    const Desktop desktop(1920, 1080);
    ASSERT_TRUE(desktop.ready());
    const Installation install;
    Running program(install, desktop);
    const auto p = program.current();
    ASSERT_TRUE(p);
    // The size asked for is that of the window without its frame, so the inner rectangle is
    // compared.
    EXPECT_EQ(p->inner.width, 1400);
    EXPECT_EQ(p->inner.height, 900);
    EXPECT_NEAR(p->outer.x, 1920 - p->outer.right(), 1);
    EXPECT_EQ(program.exit(), std::optional<int>(0));
}

TEST_F(WindowPlace, SizePlaceAndMaximisedComeBackAfterARestart) {
    const Desktop desktop(1600, 1000);
    ASSERT_TRUE(desktop.ready());
    // One Installation serves all three runs, each reading the geometry the run before it kept.
    const Installation install;
    {
        Running program(install, desktop);
        // The fields are gravity, x, y, width and height; gravity 0 leaves the window's own in
        // force.
        program.wm({"-e", "0,150,90,1000,650"});
        ASSERT_TRUE(eventually([&] {
            const auto p = program.current();
            return p && p->inner.width == 1000 && p->inner.height == 650;
        }));
        // Read before the exit, while there is still a window. The next run is compared with this
        // reading and not with 150,90, because the window manager decides how the frame counts in
        // a move.
        const auto left_at = program.current();
        EXPECT_EQ(program.exit(), std::optional<int>(0));
        ASSERT_TRUE(QFileInfo::exists(install.kept_geometry()));

        Running again(install, desktop);
        const auto p = again.current();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->inner.width, 1000);
        EXPECT_EQ(p->inner.height, 650);
        // The outer corner is compared, so a restore that left the frame out of account would show
        // as a shift by its extents.
        EXPECT_EQ(p->outer.x, left_at->outer.x);
        EXPECT_EQ(p->outer.y, left_at->outer.y);
        again.wm({"-b", "add,maximized_vert,maximized_horz"});
        ASSERT_TRUE(eventually([&] {
            const auto now = again.current();
            return now && now->state.find("MAXIMIZED_HORZ") != std::string::npos;
        }));
        // Ends while maximised, so the kept geometry has to carry both that state and the normal
        // size beneath it, which the third run checks.
        EXPECT_EQ(again.exit(), std::optional<int>(0));
    }
    Running program(install, desktop);
    auto p = program.current();
    ASSERT_TRUE(p);
    EXPECT_NE(p->state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << p->state;
    EXPECT_NE(p->state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << p->state;
    // Back to normal, it takes the size it had before it was maximised.
    program.wm({"-b", "remove,maximized_vert,maximized_horz"});
    ASSERT_TRUE(eventually([&] {
        p = program.current();
        return p && p->state.find("MAXIMIZED") == std::string::npos;
    }));
    // The state can change before the new size arrives, so the size gets a wait of its own. The
    // lambda stores each reading in p, which the failure message then prints.
    EXPECT_TRUE(eventually([&] {
        p = program.current();
        return p && p->inner.width == 1000 && p->inner.height == 650;
    })) << p->inner.width
        << "x" << p->inner.height;
    EXPECT_EQ(program.exit(), std::optional<int>(0));
}

// Left on a part of a big screen that a smaller one lacks: the first-start rule instead.
TEST_F(WindowPlace, APlaceOnNoScreenFallsBackToTheFirstStartRule) {
    // Outside the block, so the kept geometry passes from the big desktop to the small one, while
    // the block's end takes down the first program and its desktop.
    const Installation install;
    {
        const Desktop big(2560, 1440);
        ASSERT_TRUE(big.ready());
        Running program(install, big);
        // Ends at about 2450,1420, inside 2560x1440, but its corner at 1500,800 lies beyond both
        // edges of 1280x720, so no part of it would show there.
        program.wm({"-e", "0,1500,800,950,620"});
        ASSERT_TRUE(eventually([&] {
            const auto p = program.current();
            // At least 1500 and not exactly, as the frame's left edge may push the inner window
            // further right.
            return p && p->inner.x >= 1500 && p->inner.width == 950;
        }));
        EXPECT_EQ(program.exit(), std::optional<int>(0));
    }
    const Desktop small(1280, 720);
    ASSERT_TRUE(small.ready());
    Running program(install, small);
    const auto p = program.current();
    ASSERT_TRUE(p);
    expect_inside(p->outer, 1280, 720);
    EXPECT_NEAR(p->outer.x, 1280 - p->outer.right(), 1);
    EXPECT_NEAR(p->outer.y, 720 - p->outer.bottom(), 1);
    EXPECT_EQ(program.exit(), std::optional<int>(0));
}

// A kept file that Qt did not write is no place at all.
TEST_F(WindowPlace, AKeptFileOfAnotherKindIsIgnored) {
    const Installation install;
    // The program has not run here yet, so the data folder may not exist, and opening a file does
    // not create its folder.
    QDir().mkpath(QFileInfo(install.kept_geometry()).absolutePath());
    QFile junk(install.kept_geometry());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(66, '\xff'));
    // Closing flushes the buffered bytes to disk before the program starts and looks for the file.
    junk.close();
    const Desktop desktop(1280, 720);
    ASSERT_TRUE(desktop.ready());
    Running program(install, desktop);
    const auto p = program.current();
    ASSERT_TRUE(p);
    expect_inside(p->outer, 1280, 720);
    // A normal exit also shows that the unreadable file did not bring the program down.
    EXPECT_EQ(program.exit(), std::optional<int>(0));
}

}  // namespace
