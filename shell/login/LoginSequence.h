#pragma once
// The interactive way in: the stored addresses (or the platform-address dialog), the login
// component, a login it already holds or the login window. Fills the login globals.

bool RunLoginSequence();
