#pragma once
// A snapshot of one row of the live page's source list, used to rebuild the list.

#include <string>

struct LiveSourceRecord {
    std::wstring strKindName;  // cell 1
    std::wstring strName;      // cell 0
    std::wstring strKind;      // cell 2, the kind as decimal text
    std::wstring strDevice;    // cell 3
    std::wstring strPath;      // cell 4
    bool bShown = true;        // the visibility button is "listBtn_Display"
};
