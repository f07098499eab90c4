// The probe as a program: its names, and what it does from KIT_PROBE (a
// program that takes the window's options takes no other arguments), or on
// a page from its address's query, ?probe=MODE+WORDS. It says each line on
// stdout, at once; on a page stdout is the console. Status 2 when it has
// nothing to do.
#include "probe.h"

#include "graphics/graphics.h"

#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's ?probe= into `out`, as UTF-8: read by the program's own
// JavaScript, since the page's security policy runs no script from text.
EM_JS(void, probeQuery, (char* out, int size),
      { stringToUTF8(new URLSearchParams(location.search).get("probe") || "", out, size); });
#endif

// Names of its own, so the tests see that the kit takes them from the
// program.
const char* const BGI_WINDOW_CAPTION = "KIT PROBE";
const char* const BGI_PROGRAM_NAME = "kit_probe";

int main() {
#ifdef __EMSCRIPTEN__
    static char query[1024];
    probeQuery(query, sizeof query);
    const char* what = query;
#else
    const char* what = std::getenv("KIT_PROBE");
#endif
    const bool ran = runProbe(what ? what : "", [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    return ran ? 0 : 2;
}
