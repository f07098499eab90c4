// A look at every present, whatever the backend: a test, or a test-only
// build of a program, sets an observer, which the kit calls after each
// present with the rectangles shown, while the canvas is as presented. The
// shipped programs set none.
#pragma once

#include "graphics/rect.h"

namespace kit {

using PresentObserver = void (*)(const Rect* changed, int count);

// Calls observer after every present from now on; nullptr for none.
void observePresents(PresentObserver observer);

}  // namespace kit
