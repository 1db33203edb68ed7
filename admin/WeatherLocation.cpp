/*
 * Converts between the joined location text and its parts, splitting narrow text and joining wide
 * text.
 */
#include "admin/WeatherLocation.h"

std::vector<std::string> SplitWeatherLocation(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c != '-') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    // No "-" follows the last part, so the loop has not stored it yet.
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::wstring ComposeWeatherLocation(const LocationChoice& choice) {
    if (choice.province.empty()) return L"";
    // An empty list does not block the choice: a city without districts gives "province-city".
    if (choice.cityItems > 0 && choice.city.empty()) return L"";
    if (choice.districtItems > 0 && choice.district.empty()) return L"";
    std::wstring text = choice.province;
    if (!choice.city.empty()) text += L"-" + choice.city;
    if (!choice.district.empty()) text += L"-" + choice.district;
    return text;
}
