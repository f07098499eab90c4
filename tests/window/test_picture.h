// The known picture that the window tests draw in a real window and in the
// headless kit, to compare the two pixel for pixel.
#pragma once

#include "support/colour_table.h"

// All sixteen colours, lines in every direction and clipped at the edges,
// bars and text, drawn with the eleven calls only.
void drawTestPicture();

// A change drawn over the picture later on.
void drawTestChange();
