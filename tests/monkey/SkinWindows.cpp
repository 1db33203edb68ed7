/*
 * Reads each XML skin in one folder, keeps those whose root window has a caption attribute, and
 * groups the file names under the heading found by a depth-first search. One bad skin adds to the
 * error text without stopping the rest.
 */
#include "SkinWindows.h"

#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace monkey {
namespace {

// The first label with text, in document order: the heading row comes first in every skin.
const char* FirstLabelText(const tinyxml2::XMLElement* e) {
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const char* text = c->Attribute("text");
        // An element's own text is tested before its children are searched, and the element first
        // passed in is not tested itself.
        if (std::string(c->Name()) == "Label" && text && *text) return text;
        if (const char* found = FirstLabelText(c)) return found;
    }
    return nullptr;
}

}  // namespace

SkinWindows ReadSkinWindows(const std::string& folder) {
    SkinWindows out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".xml" && entry.is_regular_file(ec)) files.push_back(entry.path());
    if (ec) {
        out.error = "cannot list the skins in " + folder + ": " + ec.message();
        return out;
    }
    // Directory order is unspecified, so sorting keeps the skin lists and the error text the same
    // from run to run.
    std::sort(files.begin(), files.end());
    std::map<std::string, SkinWindow> byCaption;
    for (const std::filesystem::path& file : files) {
        const std::string name = file.filename().string();
        tinyxml2::XMLDocument doc;
        const tinyxml2::XMLElement* root = nullptr;
        if (doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS || !(root = doc.RootElement()) ||
            std::string(root->Name()) != "Window") {
            out.error += (out.error.empty() ? "" : "; ") + name + ": not a window skin";
            continue;
        }
        if (!root->Attribute("caption")) continue;
        const char* caption = FirstLabelText(root);
        if (!caption) {
            out.error += (out.error.empty() ? "" : "; ") + name + ": a caption area without a heading";
            continue;
        }
        // The first skin with a heading creates the entry and a later one joins it; the heading is
        // copied before doc, which owns its text, goes.
        SkinWindow& w = byCaption[caption];
        w.caption = caption;
        w.skins.push_back(name);
    }
    for (auto& [caption, w] : byCaption) out.windows.push_back(std::move(w));
    return out;
}

}  // namespace monkey
