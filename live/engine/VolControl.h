#pragma once
// The mixer object of one audio source: a libobs fader (the volume) and a volume meter (the
// level, 0 to 100, kept current by libobs's audio thread).

#include <obs.h>

#include "live/engine/ObsRef.h"

#include <atomic>
#include <string>

class VolControl {
public:
    // The source is not owned: its reference belongs to the engine's source list.
    explicit VolControl(obs_source_t* source);
    ~VolControl();
    VolControl(const VolControl&) = delete;
    VolControl& operator=(const VolControl&) = delete;

    std::string getSourceName() const;
    // The meter's callback, on libobs's audio thread: the magnitudes are dB, one per channel.
    static void onLevel(void* data, const float magnitude[MAX_AUDIO_CHANNELS],
                        const float peak[MAX_AUDIO_CHANNELS],
                        const float inputPeak[MAX_AUDIO_CHANNELS]);
    // 100 at 0 dB, one less per dB below, 0 at -100 dB and below, silence included.
    static int levelFromDb(float db);

    obs_source_t* source = nullptr;  // borrowed
    ObsFaderRef fader;
    ObsVolmeterRef volmeter;
    // Written by the audio thread, read by the meter timer.
    std::atomic<int> level{0};
};
