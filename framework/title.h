// The framed title box that both programs open with.
#pragma once

#include <string>

// Draws the box with the program's title and the prompt below it; leaves the full-screen
// viewport, centred text, the default font and thick lines in force.
void titleBox(const std::string &title);
