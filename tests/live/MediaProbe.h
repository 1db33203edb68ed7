#pragma once
// What ffprobe and ffmpeg find in a recording: codecs, size, rate, frame count, a pixel of a
// frame and the main frequency of the audio.

#include <string>

struct StreamFacts {
    std::string videoCodec;
    int width = 0;
    int height = 0;
    double fps = 0;
    int frames = 0;
    std::string audioCodec;
    int sampleRate = 0;
};

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// Runs a shell line and returns its standard output.
std::string RunCommand(const std::string& line);
// A path quoted for the shell.
std::string ShellQuote(const std::string& text);

StreamFacts ProbeStreams(const std::string& path);
// The time a recording's packets span, first to last (its last packet's own length
// included), read from the packets themselves, not from a header; 0 when none was read. A file
// still being written is read as far as it goes.
double HeldSeconds(const std::string& path);
// The pixel (x, y) of the frame at `seconds`; -1s when no frame could be read.
Rgb FramePixel(const std::string& path, double seconds, int x, int y);
// The strongest frequency of the audio from `from` for `length` seconds.
double ToneFrequency(const std::string& path, double from, double length);
// Writes a picture of one colour (PNG) or a video clip without sound.
bool MakePicture(const std::string& path, int width, int height, const Rgb& colour);
bool MakeClip(const std::string& path, int width, int height, int seconds);
// A clip of one colour, its YUV made and tagged by the matrix ("bt709" or "bt601").
// A clip of one colour with the live judge's marks: a white frame and a 50-ms beep of 4 kHz at
// the start of each second.
bool MakeMarkedClip(const std::string& path, int width, int height, int seconds, const Rgb& colour);
bool MakeColourClip(const std::string& path, int width, int height, int seconds, const Rgb& colour,
                    const std::string& matrix);
