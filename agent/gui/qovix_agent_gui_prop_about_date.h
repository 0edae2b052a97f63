// The moment the agent was built, as the About page shows it: the compiler's
// date ("Aug 14 2015", a day below 10 padded with a blank) and time
// ("16:30:27"). When SOURCE_DATE_EPOCH is set for the build, the compiler
// takes that moment (UTC) instead, so that a build can be repeated exactly.
#pragma once

const char *qovix_build_date();
const char *qovix_build_time();
