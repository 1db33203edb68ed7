/*
 * Maps a job's state to its cell's look; only state 3 is green.
 */
#include "broadcast/dialogs/QueueRowTexts.h"

QueueStateLook QueueJobState(int state) {
    switch (state) {
    case 1: return {L"已过期", L"0xffffff"};
    case 2: return {L"未运行", L"0xffffff"};
    case 3: return {L"广播中", L"0x00ff00"};
    default: return {L"", L"0xffffff"};
    }
}
