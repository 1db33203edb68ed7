#pragma once
// The user's photo as a circle: the picture inside the ellipse of its own rectangle, the
// corners transparent. PNG in, PNG out (libpng; no GUI toolkit needed).

#include <string>

// False when the source cannot be read or the target cannot be written (the save counts).
bool MakeRoundImage(const std::string& sourceFile, const std::string& targetFile);

// Width and height of a PNG file; false when it is not one.
bool ReadImageSize(const std::string& file, int& width, int& height);
