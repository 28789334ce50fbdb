// Services that watch what the screen shows, whichever backend shows it: an animated GIF of the
// frames (--record, or F10 in the window) and the text standing on the screen (--transcript,
// the window's clipboard and the browser's live region).
#pragma once

#include "graph.h"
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

// Recording on request (the window's F10), beside --record's recording, which it never starts,
// stops or changes. False with `error` set when it cannot be done.
bool recording();
bool startRecording(const std::string &path, std::string &error);
bool stopRecording(std::string &error);

// What the text writers put on the screen, kept as a model of the texts standing on it now:
// the transcript, the window's clipboard and the browser's live region all read it. The
// graphics layer's texts, clears and pictures reach it through its DrawingWatch (graph.h),
// which this file registers.

// A page of the text window writer: its lines (each one line already), the top of the first
// line and the height of each, and the window's box, which it takes over.
void transcribePage(const std::vector<std::string> &lines, int top, int lineHeight, int x1, int y1,
                    int x2, int y2);
// The texts on the screen now, top to bottom, one line per row (texts sharing a row joined
// left to right).
std::string screenText();
// The rows that came on the screen since the last call (a row already written, and not cleared
// since, is not new): for the browser's live region.
std::vector<std::string> takeNewScreenText();
