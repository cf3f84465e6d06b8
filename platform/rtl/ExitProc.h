// The run-time library's exit procedures: what a unit that holds process-wide resources (a hook, OLE)
// registers when it starts, run when the program's main block ends in the reverse order of registration,
// as the finalization of units runs in the reverse order of their start.
#pragma once

using TProcedure = void (*)();

// Adds proc to the exit procedures; it runs before every one added earlier. A procedure added already
// keeps its place.
void AddExitProc(TProcedure proc);
// Runs the exit procedures, the last added first, and forgets them. The program's main block calls it at
// its end, before it stops the platform: not from the process's exit, which frees the thread's message
// queue before it runs its own handlers.
void RunExitProcs();
