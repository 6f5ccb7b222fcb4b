// The hidden window through which a program outside the host (the composer) asks for the names of
// the open databases and of the front database's scripts. Any process finds it by its class name.
#pragma once

inline constexpr char kTRGrabberClassName[] = "Kestro Trellium 2.0 Grabber6";

// Registers the class and creates the window; false when either fails. What was made stays
// recorded, so DestroyGrabberWindow undoes it either way.
bool CreateGrabberWindow();
// Destroys the window and unregisters the class, each when it exists.
void DestroyGrabberWindow();
