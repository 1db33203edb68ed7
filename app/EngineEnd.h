#pragma once
// The live engine's end at the program's end, after everything else of the end (the live
// ended on the server, the logout) has gone out.

// libobs's threads must end before the static objects go: the engine is shut down here. After
// a termination signal that is bounded to what is left of the ending's limit, and the engine's
// outputs are forced to stop sooner; an engine that has not ended by then is left to the
// process's end: the log is drained and the process ends at once with `exitCode` (the
// recording's muxer, a process of its own, closes the file when its pipe closes). So does
// an engine, on any road, whose output would not stop.
void EndLiveEngine(int exitCode);
