/*
 * Runs ffprobe and ffmpeg as shell commands and turns their output into facts a test can compare.
 * RunCommand collects standard output, which the probes parse as key=value lines, CSV rows or raw
 * bytes; when nothing usable comes back they report default values such as 0 or -1. The makers
 * write inputs with known content and learn of success from an echoed word, since RunCommand drops
 * the exit status.
 */
#include "tests/live/MediaProbe.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

std::string RunCommand(const std::string& line) {
    std::string out;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Inside single quotes the shell interprets nothing but the closing quote, so a quote in the text
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

namespace {

// "key=value" lines of ffprobe's default writer without section wrappers.
std::string Field(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    // The equals sign is part of the match and the match starts the line, so width takes 1280 from
    // width=1280 but skips coded_width=1280.
    while (std::getline(lines, line))
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "";
}

// Empty text or N/A gives 0, so an absent field reads as zero.
int ToInt(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

StreamFacts ProbeStreams(const std::string& path) {
    StreamFacts facts;
    // -count_frames decodes the stream to fill nb_read_frames, so the count does not rest on a
    // header.
    std::string video = RunCommand(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,avg_frame_rate,nb_read_frames -of default=nw=1 " +
        ShellQuote(path));
    facts.videoCodec = Field(video, "codec_name");
    facts.width = ToInt(Field(video, "width"));
    facts.height = ToInt(Field(video, "height"));
    facts.frames = ToInt(Field(video, "nb_read_frames"));
    std::string rate = Field(video, "avg_frame_rate");
    // The rate comes as a fraction: 30000/1001 gives about 29.97, while 0/0 leaves fps at 0.
    size_t slash = rate.find('/');
    if (slash != std::string::npos && ToInt(rate.substr(slash + 1)) != 0)
        facts.fps = double(ToInt(rate.substr(0, slash))) / ToInt(rate.substr(slash + 1));
    std::string audio = RunCommand(
        "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate "
        "-of default=nw=1 " +
        ShellQuote(path));
    facts.audioCodec = Field(audio, "codec_name");
    facts.sampleRate = ToInt(Field(audio, "sample_rate"));
    return facts;
}

double HeldSeconds(const std::string& path) {
    const std::string out =
        RunCommand("ffprobe -v quiet -show_entries packet=pts_time,duration_time -of csv=p=0 " +
                   ShellQuote(path) + " 2>/dev/null");
    std::istringstream lines(out);
    std::string line;
    bool any = false;
    double first = 0, last = 0;
    while (std::getline(lines, line)) {
        const size_t comma = line.find(',');
        const std::string pts = line.substr(0, comma);
        if (pts.empty() || pts == "N/A") continue;
        const double at = std::atof(pts.c_str());
        const double length =
            comma == std::string::npos ? 0 : std::atof(line.substr(comma + 1).c_str());
        // Streams interleave and B-frames are stored out of display order, so both ends are
        // searched for: packets at 0.04 and then 0.00, each 0.04 long, span 0.08.
        if (!any || at < first) first = at;
        if (!any || at + length > last) last = at + length;
        any = true;
    }
    return any ? last - first : 0;
}

Rgb FramePixel(const std::string& path, double seconds, int x, int y) {
    Rgb pixel;
    // Converting to rgb24 before the crop lets it start at any pixel; subsampled YUV would tie it
    // to chroma boundaries.
    std::string frame =
        RunCommand("ffmpeg -v error -ss " + std::to_string(seconds) + " -i " + ShellQuote(path) +
                   " -frames:v 1 -vf format=rgb24,crop=1:1:" + std::to_string(x) + ":" +
                   std::to_string(y) + " -f rawvideo -");
    if (frame.size() < 3) return pixel;
    // char may be signed: without the cast 0xC8 could become -56 instead of 200.
    pixel.r = uint8_t(frame[0]);
    pixel.g = uint8_t(frame[1]);
    pixel.b = uint8_t(frame[2]);
    return pixel;
}

double ToneFrequency(const std::string& path, double from, double length) {
    constexpr double kRate = 8000;
    std::string raw =
        RunCommand("ffmpeg -v error -ss " + std::to_string(from) + " -t " + std::to_string(length) +
                   " -i " + ShellQuote(path) + " -vn -ac 1 -ar 8000 -f s16le -");
    size_t count = raw.size() / 2;
    if (count < 2) return 0;
    const int16_t* samples = reinterpret_cast<const int16_t*>(raw.data());
    // The strongest of 50 Hz .. 3 kHz in 5 Hz steps (Goertzel): gaps and noise do not move it.
    double best = 0, bestPower = 0;
    for (double f = 50; f <= 3000; f += 5) {
        // Each candidate takes a full pass over the samples. The scan's 3 kHz top stays below half
        // the 8000 Hz rate, the highest frequency the samples can hold.
        double coeff = 2 * std::cos(2 * M_PI * f / kRate), s1 = 0, s2 = 0;
        for (size_t i = 0; i < count; ++i) {
            double s0 = samples[i] + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        // Silence gives power 0 at each step, so the result stays 0.
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

bool MakePicture(const std::string& path, int width, int height, const Rgb& colour) {
    char hex[8];
    // Channels must lie in 0 to 255 to give six digits: 200, 60, 40 becomes C83C28.
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", colour.r, colour.g, colour.b);
    std::string line = "ffmpeg -v error -y -f lavfi -i color=c=0x" + std::string(hex) +
                       ":s=" + std::to_string(width) + "x" + std::to_string(height) +
                       " -frames:v 1 " + ShellQuote(path) + " && echo ok";
    // The echo runs only if ffmpeg exits with 0.
    return RunCommand(line).find("ok") != std::string::npos;
}

bool MakeClip(const std::string& path, int width, int height, int seconds) {
    std::string line = "ffmpeg -v error -y -f lavfi -i testsrc2=s=" + std::to_string(width) + "x" +
                       std::to_string(height) + ":r=30 -t " + std::to_string(seconds) +
                       " -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + ShellQuote(path) +
                       " && echo ok";
    return RunCommand(line).find("ok") != std::string::npos;
}

bool MakeMarkedClip(const std::string& path, int width, int height, int seconds, const Rgb& colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", colour.r, colour.g, colour.b);
    // At 30 frames a second, frames 0, 30, 60 turn white, and -g 30 allows a keyframe no later
    // than each of them. The backslashes keep commas inside the expressions from splitting the
    // filter chain. Both sources are endless, so -t sets the length.
    const std::string line =
        "ffmpeg -v error -y -f lavfi -i \"color=c=0x" + std::string(hex) + ":s=" +
        std::to_string(width) + "x" + std::to_string(height) +
        ":r=30,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n\\,30)\\,0)',"
        "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p\" -colorspace bt709 -f "
        "lavfi -i \"aevalsrc=exprs=0.5*sin(2*PI*4000*t)*lt(mod(t\\,1)\\,0.05):s=44100\" -t " +
        std::to_string(seconds) +
        " -c:v libx264 -preset ultrafast -g 30 -c:a aac " + ShellQuote(path) + " && echo ok";
    return RunCommand(line).find("ok") != std::string::npos;
}

bool MakeColourClip(const std::string& path, int width, int height, int seconds, const Rgb& colour,
                    const std::string& matrix) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", colour.r, colour.g, colour.b);
    // The scale filter accepts bt601, but the -colorspace option has no such name; bt470bg is its
    // tag for that matrix.
    const std::string tag = matrix == "bt709" ? "bt709" : "bt470bg";
    std::string line = "ffmpeg -v error -y -f lavfi -i color=c=0x" + std::string(hex) + ":s=" +
                       std::to_string(width) + "x" + std::to_string(height) + ":r=30 -t " +
                       std::to_string(seconds) + " -vf scale=out_color_matrix=" + matrix +
                       ":out_range=tv,format=yuv420p -colorspace " + tag +
                       " -c:v libx264 -preset ultrafast " + ShellQuote(path) + " && echo ok";
    return RunCommand(line).find("ok") != std::string::npos;
}
