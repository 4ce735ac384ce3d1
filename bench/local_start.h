// From the click on the waiting page's "Start Open WebUI" to the web UI's page loaded, with the
// suite's own `open-webui`, in this process's window.
#pragma once

namespace bench {

struct LocalStartTimes {
    int starts = 0;
    double answer_ms = 0;  // median: click to /api/config answering as Open WebUI
    double page_ms = 0;    // median: click to the page loaded
};

// At least five starts, and one for each round; each in a fresh root and window.
LocalStartTimes time_local_start(int rounds);

void print_local_start_rows(const LocalStartTimes& times);

}  // namespace bench
