/*
 * Ties a source to a libobs fader and volume meter, whose readings arrive through a callback and
 * are kept as a level from 0 to 100.
 */
#include "live/engine/VolControl.h"

#include <cmath>

VolControl::VolControl(obs_source_t* source) : source(source) {
    fader.reset(obs_fader_create(OBS_FADER_CUBIC));
    volmeter.reset(obs_volmeter_create(OBS_FADER_LOG));
    obs_volmeter_add_callback(volmeter, &VolControl::onLevel, this);
    obs_fader_attach_source(fader, source);
    obs_volmeter_attach_source(volmeter, source);
}

VolControl::~VolControl() {
    // The callback goes first, so it never runs on a control being freed.
    obs_volmeter_remove_callback(volmeter, &VolControl::onLevel, this);
    fader.reset();
    volmeter.reset();
}

std::string VolControl::getSourceName() const {
    const char* name = source ? obs_source_get_name(source) : nullptr;
    return name ? name : "";
}

// 0 dB gives 100 and -20.5 dB gives 79, as 20.5 rounds to 21. Silence arrives as minus infinity
// and gives 0; it is caught before the cast, which is undefined for such values.
int VolControl::levelFromDb(float db) {
    double m = std::fabs(double(db));
    double rounded = std::round(m);  // halves away from zero
    int r = (std::isfinite(rounded) && rounded <= 100.0) ? int(rounded) : 100;
    return 100 - r;
}

void VolControl::onLevel(void* data, const float magnitude[MAX_AUDIO_CHANNELS],
                         const float peak[MAX_AUDIO_CHANNELS],
                         const float inputPeak[MAX_AUDIO_CHANNELS]) {
    // Takes the first channel alone. Relaxed order is enough, as no other data is published with
    // the level.
    static_cast<VolControl*>(data)->level.store(levelFromDb(magnitude[0]),
                                                std::memory_order_relaxed);
}
