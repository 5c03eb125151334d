#pragma once
// The online decision of the shell: probes the map-tile service, warns when it does not
// answer, waits half a second, probes the J-SHIS service and warns likewise. True only when
// both answered.
bool RunOnlineProbes();
