// The city list file: the shipped one, and files that are short, odd or broken.

#include <fstream>
#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CityList.h"
#include "platform/strings/Utf8Wide.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/platform/TempFolder.h"

namespace {

// Stores the text as GBK, the encoding the reader is given in these tests. Binary mode keeps the
// bytes as they are, and the temporary stream closes at the end of its statement, so the file is
// complete before its path is returned.
std::wstring Write(const TempFolder& folder, const std::string& name, const std::string& utf8) {
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << CommonTools::Utf8ToGbk(utf8);
    return platform::Utf8ToWide(path);
}

}  // namespace

TEST(CityList, TheShippedFileHoldsTheThirtyOneProvinces) {
    std::vector<ProvinceRecord> provinces;
    ASSERT_TRUE(
        ReadCityList(platform::Utf8ToWide(SourceDir() + "/admin/city_ASCII.json"), provinces));
    // Stops the test on a wrong count, before the first record is used by index.
    ASSERT_EQ(provinces.size(), kCityListProvinces);
    EXPECT_EQ(provinces[0].name, L"北京市");
    ASSERT_EQ(provinces[0].cityCount, 1);
    EXPECT_EQ(provinces[0].cities[0].name, L"北京市");
    const auto& districts = provinces[0].cities[0].districts;
    EXPECT_NE(std::find(districts.begin(), districts.end(), L"海淀区"), districts.end());
    for (const ProvinceRecord& p : provinces) {
        EXPECT_FALSE(p.name.empty());
        EXPECT_GT(p.cityCount, 0) << platform::WideToUtf8(p.name);
        // The count is kept beside the vector, so the two must agree in every record, for cities
        // and districts alike.
        EXPECT_EQ(p.cityCount, static_cast<int>(p.cities.size()));
        for (const CityRecord& c : p.cities) {
            EXPECT_FALSE(c.name.empty());
            EXPECT_EQ(c.districtCount, static_cast<int>(c.districts.size()));
        }
    }
}

TEST(CityList, OddAndBrokenFiles) {
    TempFolder folder;
    // Starts with three old records: the file also yields three, so a reader that appended would
    // leave six.
    std::vector<ProvinceRecord> provinces(3);
    // Missing names read as empty, a missing or malformed "city" or "area" as none.
    ASSERT_TRUE(
        ReadCityList(Write(folder, "odd.json",
                           R"([{"city":[{"name":"甲市"},{"name":"乙市","area":["丙区",5]}]},)"
                           R"({"name":"丁省","city":7},"x"])"),
                     provinces));
    ASSERT_EQ(provinces.size(), 3u);
    EXPECT_EQ(provinces[0].name, L"");
    ASSERT_EQ(provinces[0].cityCount, 2);
    EXPECT_EQ(provinces[0].cities[0].districtCount, 0);
    // The number 5 is no name but keeps its place as an empty one, so the city still has two
    // districts.
    EXPECT_EQ(provinces[0].cities[1].districts, (std::vector<std::wstring>{L"丙区", L""}));
    EXPECT_EQ(provinces[1].name, L"丁省");
    EXPECT_EQ(provinces[1].cityCount, 0);
    EXPECT_EQ(provinces[2].cityCount, 0);

    // An empty file, a cut-off one, an object and a null: none of them is an array of provinces.
    for (const char* text : {"", "{", R"({"name":"x"})", "null"}) {
        // Puts two records back each round, so the empty result shows that a failed read clears
        // them.
        provinces.resize(2);
        EXPECT_FALSE(ReadCityList(Write(folder, "bad.json", text), provinces)) << text;
        EXPECT_TRUE(provinces.empty()) << text;
    }
    EXPECT_FALSE(ReadCityList(platform::Utf8ToWide(folder.path() + "/missing.json"), provinces));
}
