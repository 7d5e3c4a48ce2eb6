// `lustrata settings`: every setting a user sets, with its meaning, range,
// default and choices, as a table or as JSON.
#pragma once

// Prints the list on standard output; returns the exit code.
int RunSettingsCommand(bool json);
