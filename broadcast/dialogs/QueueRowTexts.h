#pragma once
// What the queue shows of a job's state: the text and the kit colour of its cell.

#include <string>

struct QueueStateLook {
    std::wstring text;  // empty: the cell shows "--"
    std::wstring colour;
};

QueueStateLook QueueJobState(int state);
