/*
 * Loads the file in one go, converts it from GBK, parses it and copies the JSON tree into plain
 * records. Only a file that cannot be opened or parsed, or a root that is no array, fails the
 * read. Inside the tree NameOf and ArrayOf turn odd elements into empty names and lists, so the
 * loops need few checks of their own.
 */
#include "admin/CityList.h"

#include <fstream>
#include <json/json.h>
#include <memory>
#include <sstream>

#include "CommonTools/AppDirectory.h"
#include "CommonTools/CodePage.h"
#include "CommonTools/log_helper.h"
#include "platform/strings/Utf8Wide.h"

namespace {

std::wstring NameOf(const Json::Value& v) {
    // jsoncpp allows a lookup by key only on an object or null, so the type is checked first.
    const Json::Value& name = v.isObject() ? v["name"] : Json::Value::nullSingleton();
    return name.isString() ? platform::Utf8ToWide(name.asString()) : std::wstring();
}

const Json::Value& ArrayOf(const Json::Value& v, const char* key) {
    // Static, because the function returns a reference that must outlive the call.
    static const Json::Value empty(Json::arrayValue);
    if (!v.isObject() || !v[key].isArray()) return empty;
    return v[key];
}

}  // namespace

std::wstring CityListPath() { return CommonTools::AppPath(L"city_ASCII.json"); }

bool ReadCityList(const std::wstring& path, std::vector<ProvinceRecord>& provinces) {
    provinces.clear();
    std::ifstream in(platform::WideToUtf8(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Parsed as UTF-8: a GBK trail byte that equals "\" would otherwise read as an escape.
    const std::string text = CommonTools::GbkToUtf8(bytes.str());
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string error;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &error) || !root.isArray()) {
        CommonTools::log_helper::instance()->write(
            CommonTools::LOG_ERROR,
            CommonTools::Utf8ToGbk("[ReadCityList]出错，错误信息为：" + error));
        return false;
    }
    for (const Json::Value& p : root) {
        // An element that is no object still adds a record, with an empty name and no cities, so
        // records and array elements keep the same positions.
        ProvinceRecord province;
        province.name = NameOf(p);
        for (const Json::Value& c : ArrayOf(p, "city")) {
            CityRecord city;
            city.name = NameOf(c);
            // A district that is no string is kept as an empty name for the same reason.
            for (const Json::Value& d : ArrayOf(c, "area"))
                city.districts.push_back(d.isString() ? platform::Utf8ToWide(d.asString())
                                                      : std::wstring());
            city.districtCount = static_cast<int>(city.districts.size());
            province.cities.push_back(std::move(city));
        }
        province.cityCount = static_cast<int>(province.cities.size());
        provinces.push_back(std::move(province));
    }
    return true;
}
