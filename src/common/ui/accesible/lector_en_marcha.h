#pragma once

// Whether a screen reader runs: the accessibility bus's ScreenReaderEnabled, which the desktop sets
// as it starts one (GNOME, MATE, Cinnamon start Orca by it). Accessibility alone is not enough:
// Qt turns it on for any client of the bus (an on-screen keyboard, a magnifier, a test driver) or
// for the desktop's switch, and a wait for a reader that is not there slowed every box after long
// work by seconds. Read once, bounded, as it is first asked with accessibility on; then the bus's
// notices of changes, and a read in the background at most every two seconds, keep it: an answer
// never waits on the bus. False without accessibility, on the GUI thread's last answer elsewhere.
bool LectorEnMarcha();
