#pragma once
// The logged-in user's properties as the login component reports them (GBK texts).

#include <string>

struct LoginUserInfo {
    int UserType = -1;
    int UserClass = -1;
    std::string UserID;
    std::string UserName;
    std::string SchoolID;
    std::string SchoolName;
    std::string GradeID;
    std::string GradeName;
    std::string GroupID;
    std::string GroupName;
    std::string PhotoPath;
    std::string Token;
};
