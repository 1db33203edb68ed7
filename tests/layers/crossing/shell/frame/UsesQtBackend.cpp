// A planted crossing in angle brackets: the shell below shell/qt does not draw with Qt.
#include <kit/qt/Backend.h>
#include <vector>
