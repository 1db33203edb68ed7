#pragma once
// The timed switch-on/off of the display terminals on the settings page's basic tab.

// What ticking the box proposes: from this hour to the next.
struct TimedScreenDefault {
    int startHour;
    int stopHour;
    int minute;
};
TimedScreenDefault TimedScreenDefaultFor(int hour, int minute);
