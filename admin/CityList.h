#pragma once
// The province, city and district lists of the weather location, read from "city_ASCII.json"
// beside the program: a JSON array of provinces {"name", "city": [{"name", "area": [...]}]}
// in GBK.

#include <string>
#include <vector>

struct CityRecord {
    std::wstring name;
    std::vector<std::wstring> districts;
    int districtCount = 0;
};

struct ProvinceRecord {
    std::wstring name;
    std::vector<CityRecord> cities;
    int cityCount = 0;
};

// The list is only used when it holds exactly this many provinces.
constexpr size_t kCityListProvinces = 31;

std::wstring CityListPath();
// Replaces `provinces` with the file's content. False, with `provinces` emptied, when the file
// cannot be read or is not a JSON array. A missing "name" reads as empty, a missing or
// malformed "city" or "area" as no elements.
bool ReadCityList(const std::wstring& path, std::vector<ProvinceRecord>& provinces);
