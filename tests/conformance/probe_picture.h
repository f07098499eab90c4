// The probe's known picture, which the window tests draw in a real window
// and in the headless kit to compare the two pixel for pixel, its change,
// and the marks of the probe's ticks.
#pragma once

// All sixteen colours, lines in every direction and clipped at the edges,
// bars and text, drawn with the eleven calls only.
void drawTestPicture();

// A change drawn over the picture later on: a few small rectangles.
void drawTestChange();

// The mark of tick n (from 1) over the picture: a block on the bottom rows
// whose place and colour follow n, so that no two of the first 900 ticks
// leave the same picture.
void drawTestTick(int n);
