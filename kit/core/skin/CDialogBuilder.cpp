/*
 * Turns a skin, given as XML text or as a file path, into a tree of controls. Load fills m_doc,
 * from the shared cache when the file is unchanged, and Build walks it: ParseElement makes a
 * control, applies its attributes, has ParseChildren build its content and then adds it to the
 * parent. Elements that declare fonts or defaults go through ParseResource and give no control.
 * Load must have succeeded before the Create overload that takes no skin. Fail records an error in
 * m_error, while Warn only logs and the build goes on.
 */
#include "kit/core/skin/CDialogBuilder.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string_view>
#include <tinyxml2.h>

#include "kit/core/KitLog.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/skin/ControlFactory.h"
#include "kit/core/skin/IDialogBuilderCallback.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/strings/Utf8Wide.h"

namespace kit {

using platform::Utf8ToWide;
using platform::WideToUtf8;

using namespace std::string_view_literals;
namespace {

constexpr int kMaxIncludeDepth = 8;

// Parsed skin files, so that a card built two thousand times is read and parsed once.
struct CachedSkin {
    std::int64_t mtime = 0;
    std::int64_t size = 0;
    // Shared ownership lets a builder go on with its document after the entry has been replaced by
    // a newer parse.
    std::shared_ptr<const tinyxml2::XMLDocument> doc;
};
std::mutex g_cacheMutex;
std::map<std::string, CachedSkin>& Cache() {
    static std::map<std::string, CachedSkin> cache;
    return cache;
}

std::wstring Attr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? Utf8ToWide(v) : std::wstring();
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

void CDialogBuilder::Fail(const std::wstring& text) {
    m_error = L"skin '" + m_source + L"': " + text;
    LogKitError(m_error);
}

void CDialogBuilder::Warn(const tinyxml2::XMLElement* element, const std::wstring& text) {
    LogKitError(L"skin '" + m_source + L"' line " + std::to_wstring(element->GetLineNum()) + L": " +
                text);
}

bool CDialogBuilder::Load(const std::wstring& xml) {
    m_doc.reset();
    m_error.clear();
    // The first character after blanks and a byte order mark decides: '<' means the string is the
    // markup itself, anything else is a file path.
    std::size_t first = xml.find_first_not_of(L" \t\r\n\xFEFF");
    if (first != std::wstring::npos && xml[first] == L'<') {
        m_source = L"(text)";
        auto doc = std::make_shared<tinyxml2::XMLDocument>();
        std::string utf8 = WideToUtf8(xml);
        if (doc->Parse(utf8.c_str(), utf8.size()) != tinyxml2::XML_SUCCESS) {
            Fail(L"XML error at line " + std::to_wstring(doc->ErrorLineNum()) + L": " +
                 Utf8ToWide(doc->ErrorStr()));
            return false;
        }
        m_doc = doc;
        return true;
    }
    m_source = xml;
    std::string path = WideToUtf8(ResourceCache::ResolvePath(xml));
    struct stat st {};
    if (xml.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(L"the file cannot be found (" + Utf8ToWide(path) + L")");
        return false;
    }
    {
        // The lock covers the lookup and later the store, but not the parse between them, so a
        // slow file does not hold up other builders; two may parse the same file, and the later
        // store stays.
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = Cache().find(path);
        if (it != Cache().end() && it->second.mtime == st.st_mtime &&
            it->second.size == st.st_size) {
            m_doc = it->second.doc;
            return true;
        }
    }
    auto doc = std::make_shared<tinyxml2::XMLDocument>();
    if (doc->LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        Fail(L"XML error at line " + std::to_wstring(doc->ErrorLineNum()) + L": " +
             Utf8ToWide(doc->ErrorStr()));
        return false;
    }
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    Cache()[path] = CachedSkin{static_cast<std::int64_t>(st.st_mtime),
                               static_cast<std::int64_t>(st.st_size), doc};
    m_doc = doc;
    return true;
}

CControlUI* CDialogBuilder::Create(const std::wstring& xml, const wchar_t*,
                                   IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    if (!Load(xml)) return nullptr;
    return Build(callback, manager, parent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    if (!m_doc) {
        m_error = L"nothing was loaded to build";
        LogKitError(m_error);
        return nullptr;
    }
    // Cleared so that Build can tell whether this run has reported a failure; one loaded document
    // can be built from repeatedly.
    m_error.clear();
    return Build(callback, manager, parent);
}

CControlUI* CDialogBuilder::Build(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                  CControlUI* parent) {
    m_callback = callback;
    m_manager = manager;
    const tinyxml2::XMLElement* root = m_doc->RootElement();
    if (!root) {
        Fail(L"no root element");
        return nullptr;
    }
    CControlUI* result = nullptr;
    // A Window root is no control itself: its children are built instead. Its attributes reach the
    // manager only when there is no parent, so a skin included into a container leaves the
    // window's settings alone.
    if (std::string(root->Name()) == "Window") {
        if (manager && !parent) ApplyWindow(root);
        result = ParseChildren(root, parent);
    } else {
        result = ParseElement(root, parent);
    }
    // Warn does not set m_error, so a skin whose elements were all skipped still gets an error
    // here.
    if (!result && m_error.empty()) Fail(L"the skin holds no control");
    return result;
}

void CDialogBuilder::ApplyWindow(const tinyxml2::XMLElement* window) {
    for (const tinyxml2::XMLAttribute* a = window->FirstAttribute(); a; a = a->Next()) {
        std::wstring name = Utf8ToWide(a->Name());
        std::wstring value = Utf8ToWide(a->Value());
        if (name == L"size"sv) {
            SIZE sz{};
            if (ParseSize(value, sz) && sz.cx >= 0 && sz.cy >= 0)
                m_manager->SetInitSize(sz.cx, sz.cy);
            else
                Warn(window, L"<Window size=\"" + value + L"\"> cannot be read");
        }
        m_manager->Resources().SetWindowAttribute(name, value);
    }
}

// Returns true for a tag that makes no control, even when there is no manager to receive it, so
// ParseElement does not report it as unknown.
bool CDialogBuilder::ParseResource(const tinyxml2::XMLElement* element) {
    std::string tag = element->Name();
    if (tag == "Font") {
        if (!m_manager) return true;
        int id = element->IntAttribute("id", m_manager->Resources().FontCount());
        m_manager->AddFont(id, Attr(element, "name"), element->IntAttribute("size", 12),
                           element->BoolAttribute("bold"), element->BoolAttribute("underline"),
                           element->BoolAttribute("italic"), element->BoolAttribute("default"));
        return true;
    }
    if (tag == "Default") {
        if (m_manager)
            m_manager->AddDefaultAttributeList(Attr(element, "name"), Attr(element, "value"));
        return true;
    }
    return tag == "Image" || tag == "Style" || tag == "Window";
}

// Returns the first control built; resources and skipped elements give null and are passed over.
// With a parent, ParseElement has already added each control to it.
CControlUI* CDialogBuilder::ParseChildren(const tinyxml2::XMLElement* element, CControlUI* parent) {
    CControlUI* first = nullptr;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        CControlUI* control = ParseElement(child, parent);
        if (!first) first = control;
        // Without a parent only the first control is kept: the rest would be lost.
        if (!parent && first) {
            // Fonts and defaults found after the root control are still registered, though such
            // defaults no longer reach that control.
            for (const tinyxml2::XMLElement* extra = child->NextSiblingElement(); extra;
                 extra = extra->NextSiblingElement())
                if (!ParseResource(extra))
                    Warn(extra,
                         L"<" + Utf8ToWide(extra->Name()) + L"> after the root control is ignored");
            break;
        }
    }
    return first;
}

CControlUI* CDialogBuilder::ParseElement(const tinyxml2::XMLElement* element, CControlUI* parent) {
    if (ParseResource(element)) return nullptr;
    std::wstring tag = Utf8ToWide(element->Name());
    if (tag == L"Include") {
        // Ends a skin that includes itself: builders at depth 0 to 7 may include, the one at depth
        // 8 warns and stops.
        if (m_includeDepth >= kMaxIncludeDepth) {
            Warn(element, L"<Include> nested too deep; skipped");
            return nullptr;
        }
        int count = std::max(1, element->IntAttribute("count", 1));
        CControlUI* first = nullptr;
        for (int i = 0; i < count; ++i) {
            // A separate builder is needed because Load replaces m_doc, whose elements this one is
            // still walking. It gets the same parent, so its controls are added there directly.
            CDialogBuilder include;
            include.m_includeDepth = m_includeDepth + 1;
            CControlUI* built =
                include.Create(Attr(element, "source"), nullptr, m_callback, m_manager, parent);
            if (!built)
                Warn(element, L"<Include source=\"" + Attr(element, "source") + L"\"> failed");
            if (!first) first = built;
        }
        return first;
    }
    // The factory is asked first, so the callback only sees tags the factory does not make.
    CControlUI* control = ControlFactory::Instance().Create(tag);
    if (!control && m_callback) control = m_callback->CreateControl(tag);
    if (!control) {
        Warn(element, L"unknown control <" + tag + L">; skipped with its children");
        return nullptr;
    }
    // Defaults go in before the element's own attributes, which can then override them.
    if (m_manager) {
        if (const std::wstring* defaults = m_manager->Resources().DefaultAttributes(tag))
            for (const std::wstring& unknown : control->ApplyAttributeList(*defaults))
                Warn(element,
                     L"default attribute '" + unknown + L"' is not known to <" + tag + L">");
    }
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        std::wstring name = Utf8ToWide(a->Name());
        if (!control->SetAttribute(name, Utf8ToWide(a->Value())))
            Warn(element, L"<" + tag + L" name='" + control->GetName() + L"'> has no attribute '" +
                              name + L"'");
    }
    // Children are built after the control's attributes are set but before it joins its own
    // parent, which is why a container can receive a selection index while still empty.
    if (element->FirstChildElement()) {
        if (dynamic_cast<CContainerUI*>(control))
            ParseChildren(element, control);
        else
            Warn(element, L"<" + tag + L"> cannot hold controls; its children are skipped");
    }
    if (parent) {
        auto* container = dynamic_cast<CContainerUI*>(parent);
        if (!container || !container->Add(control)) {
            Warn(element, L"<" + tag + L"> cannot be added to its parent");
            // A refused control has no owner yet, so it is deleted here.
            delete control;
            return nullptr;
        }
    }
    return control;
}

}  // namespace kit
