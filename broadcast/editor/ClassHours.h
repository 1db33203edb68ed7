#pragma once
// The class hours a class-bell editor starts from.

#include "service/PlatformRecords.h"

// The eight default class hours (08:00 to 17:41), each bell one minute long.
ScheduleHourInfoList DefaultClassHours();

// g_listScheduleHours emptied and filled with the defaults.
void UseDefaultClassHours();
