#pragma once
// The online decision of the shell: probes the map-tile service, warns when it does not
// answer, waits half a second, probes the J-SHIS service and warns likewise. True only when
// both answered.
//
// The downloads run on a worker thread. Meanwhile the UI thread goes on painting and
// running its timers and window events; user input waits until the probes are over, and
// the cursor shows that the program is busy.
bool RunOnlineProbes();

// Ends a probe sequence under way (the program is closing): the transfer is aborted within
// a fraction of a second, no further probe runs and no warning is shown; the sequence then
// answers false. Does nothing when no probe runs.
void AbortOnlineProbes();
