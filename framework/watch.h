// Services that watch what the screen shows, whichever backend shows it: an animated GIF of the
// frames (--record, or F10 in the window) and a transcript of the pages and prompts
// (--transcript, and the text the window copies to the clipboard).
#pragma once

#include "options.h"
#include "platform.h"

#include <memory>
#include <string>
#include <vector>

// Opens the files the options ask for. One that cannot be opened gets one line on standard
// error, and the program goes on without it.
void startWatching(const Options &options, const char *program);
// Wraps the chosen backend so that every frame it is handed, and every step of its clock,
// reaches the watchers too.
std::unique_ptr<Platform> watchPlatform(std::unique_ptr<Platform> backend);

// Recording on request (the window's F10). False with `error` set when it cannot be done.
bool recording();
bool startRecording(const std::string &path, std::string &error);
bool stopRecording(std::string &error);

// What the text writers put on the screen: a page of lines, a text at a position, and a clear
// of the whole screen.
void transcribePage(const std::vector<std::string> &lines);
void transcribeText(const std::string &text);
void transcribeClear();
// The page on the screen and the texts written since, one line each.
std::string screenText();
