// What the legacy-X build's frame asks of the Monitors page's rules: the
// client display slot of a monitor number and the erasing of the connected
// client's stored screen-to-monitor mapping.
#pragma once

class cQOVIX_AGENT_GUI;

// The client display slot (0..3) of monitor `mon` (1 = the first monitor
// present in the client record); -1 when there is no such monitor.
int qovix_legacy_monitor_slot(cQOVIX_AGENT_GUI &f, int mon);

// Deletes the connected client's stored monitor data.
void qovix_legacy_mon_data_delete(cQOVIX_AGENT_GUI &f);
