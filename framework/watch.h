// Services that watch what the screen shows, whichever backend shows it: an animated GIF of the
// frames (--record, or F10 in the window) and the text standing on the screen (--transcript,
// the window's clipboard and the browser's live region).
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

// The transcript's file descriptor (for a run taken back, which goes on writing it), or -1; its
// lines so far are written out first.
int transcriptDescriptor();
// The transcript goes on in `fd`, handed over by the run before (a run taken back).
void continueTranscript(int fd, const std::string &path);

// The file of --record's recording in progress (or of the one on request), or empty; and going
// on with one that a run before finished (a run taken back). False with `error` set when it
// cannot.
std::string recordingPath(bool onRequest);
bool continueRecording(const std::string &path, bool onRequest, std::string &error);

// Recording on request (the window's F10), beside --record's recording, which it never starts,
// stops or changes. False with `error` set when it cannot be done.
bool recording();
bool startRecording(const std::string &path, std::string &error);
bool stopRecording(std::string &error);

// The texts on the screen are kept by the reading model (reading.h); the transcript and the
// live region get its readings from here.

// The lines read since the last call (a description among them in square brackets, whatever
// --describe says): for the browser's live region.
std::vector<std::string> takeNewScreenText();
