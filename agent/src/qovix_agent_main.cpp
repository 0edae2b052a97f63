// The agent's entry point: the toolkit's main over the application object.
#include "qovix_agent.h"

wxIMPLEMENT_APP(cQYRA_QOVIX_AGENT);
