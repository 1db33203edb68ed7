#pragma once
// Gives the main frame the factory of each of its four tabs.

void RegisterPages();
