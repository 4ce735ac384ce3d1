// The window program's entry, kept in the library so that tests start it like main does.
#pragma once

#include <functional>

namespace ovelle {

class OvelleWindow;

// `after_show` runs once the window is shown, before the event loop (test hosts only).
int run_ovelle(int argc, char** argv, const std::function<void(OvelleWindow&)>& after_show = {});

}  // namespace ovelle
