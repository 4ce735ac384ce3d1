// The window program's entry, kept in the library so that tests start it like main does.
#pragma once

namespace ovelle {

int run_ovelle(int argc, char** argv);

}  // namespace ovelle
