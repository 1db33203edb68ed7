#pragma once
// The kinds of library files by extension, and the content type that chosen files give a
// broadcast: 11 text, 12 audio, 13 video, 14 picture, 99 mixed.

#include <map>
#include <string>

extern const wchar_t kAudioExts[];    // ".mp3|.wav|.wma|.aac"
extern const wchar_t kVideoExts[];    // ".flv|.mpg|...|.mkv"
extern const wchar_t kPictureExts[];  // ".jpg|.jpeg|.gif|.png|.bmp"
extern const wchar_t kTextExts[];     // ".txt|.pdf|...|.pptx"

// The name from its last '.' on; empty without a '.'.
std::wstring ExtensionOf(const std::wstring& name);

// Whether `list` ("|"-separated) holds `extension` as one whole entry, letter case aside:
// ".MP3" is in the audio list, "." and ".mp" are in none.
bool ExtensionListHolds(const wchar_t* list, const std::wstring& extension);

// The content type of one extension: the first of audio, video, picture, text whose list
// holds it (ExtensionListHolds); 0 for none.
int ContentTypeOfExtension(const std::wstring& extension);

// The type that the chosen files (keys "ID___Name", GBK) give: one kind its type, two or
// more kinds 99; no kind leaves `current`.
int ContentTypeOfFileKeys(const std::map<std::string, int>& keys, int current);
