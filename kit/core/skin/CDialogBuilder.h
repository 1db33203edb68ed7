#pragma once
// Skin XML -> controls. The root may be a Window (size, caption, ... for the window, its
// Font elements by index and Default attribute lists per tag) holding one control, or a
// control itself (cards, menus). Include source="…" builds another skin in place; tags
// the kit does not know go to the callback's CreateControl. Malformed XML, unknown tags
// and unknown attributes are logged with the skin's name and line; nothing throws.

#include <memory>
#include <string>

#include "kit/core/KitFwd.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace kit {

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    // xml is a skin file name (relative to the resource folder) or XML text ('<' first).
    // Returns the first control of the skin, null when it cannot be built.
    CControlUI* Create(const std::wstring& xml, const wchar_t* type = nullptr,
                       IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds the skin of the last Create once more (parsed once, built many times).
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    const std::wstring& GetLastError() const { return m_error; }

private:
    bool Load(const std::wstring& xml);
    CControlUI* Build(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                      CControlUI* parent);
    CControlUI* ParseChildren(const tinyxml2::XMLElement* element, CControlUI* parent);
    CControlUI* ParseElement(const tinyxml2::XMLElement* element, CControlUI* parent);
    void ApplyWindow(const tinyxml2::XMLElement* window);
    bool ParseResource(const tinyxml2::XMLElement* element);
    void Fail(const std::wstring& text);
    void Warn(const tinyxml2::XMLElement* element, const std::wstring& text);

    std::shared_ptr<const tinyxml2::XMLDocument> m_doc;
    std::wstring m_source;
    std::wstring m_error;
    IDialogBuilderCallback* m_callback = nullptr;
    CPaintManagerUI* m_manager = nullptr;
    int m_includeDepth = 0;
};

}  // namespace kit
