// The title screen, which also sets the run's one text style, and the
// closing screen.
#pragma once

void showTitle();
void showGoodbye();
