// The tests' helpers that the bench uses, named in this one place: their headers may move.
#pragma once

#include "support/process.h"
#include "support/process_memory.h"
#include "support/standin_webui.h"
#include "support/test_server.h"
#include "support/window_harness.h"
