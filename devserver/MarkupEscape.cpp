/*
 * Replaces the five characters with a meaning in markup by entities in one pass, so text can stand
 * in elements and quoted attributes.
 */
#include "devserver/MarkupEscape.h"

namespace devserver {

std::string MarkupEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace devserver
