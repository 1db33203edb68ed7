#pragma once
// The logged-in user's data as the user-information request answers it, in the order the
// component's properties list them.

#include <string>

namespace silentauth {

struct LoginUserFields {
    std::wstring UserID;
    std::wstring UserName;
    std::wstring Gender;
    std::wstring GradeID;
    std::wstring GradeName;
    std::wstring GlobalGrade;
    std::wstring StudyLevel;
    std::wstring GroupID;
    std::wstring GroupName;
    long UserType = 0;
    long UserClass = 0;
    std::wstring PhotoPath;
    std::wstring PreLoginTime;
    std::wstring PreLoginIP;
    std::wstring ShortName;
    std::wstring Sign;
    std::wstring SchoolID;
    std::wstring SchoolName;
    std::wstring UpdateTime;
    std::wstring SubjectIDs;
    std::wstring SubjectNames;
    std::wstring LoginInfo;
};

}  // namespace silentauth
