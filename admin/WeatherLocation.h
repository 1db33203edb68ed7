#pragma once
// The weather location as the server keeps it: province, city and district joined by "-".

#include <string>
#include <vector>

// The parts of a stored location; a run of "-" is one separator and empty parts are dropped.
std::vector<std::string> SplitWeatherLocation(const std::string& text);

// What the three location combos hold: the selected texts and how many items each list has.
struct LocationChoice {
    std::wstring province;
    std::wstring city;
    std::wstring district;
    int cityItems = 0;
    int districtItems = 0;
};

// The location to send, "province-city-district" (without the district when the city has
// none); empty when the choice is incomplete: no province, or a list that has items but no
// selection.
std::wstring ComposeWeatherLocation(const LocationChoice& choice);
