/*
 * Proposes a one-hour span that wraps at midnight: hour 23 gives stop hour 0.
 */
#include "admin/TimedScreen.h"

TimedScreenDefault TimedScreenDefaultFor(int hour, int minute) {
    return TimedScreenDefault{hour, (hour + 1) % 24, minute};
}
