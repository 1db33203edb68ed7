#pragma once
// Receives the messages a page's renderer sends to the browser; the program reads their
// name and arguments and takes no action on them.

#include <string>

class CProcessMessageHandler {
public:
    void OnMessage(const std::string& name, const std::string& args) {
        m_strLastName = name;
        m_strLastArgs = args;
    }
    const std::string& LastName() const { return m_strLastName; }

private:
    std::string m_strLastName;
    std::string m_strLastArgs;
};
